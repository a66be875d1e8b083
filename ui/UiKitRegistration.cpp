// The widget kit's content names. They are registered from the game library because the
// executables take the whole game library but only the referenced parts of the platform one,
// and a widget that only content names would otherwise be missing.
#include "platform/content/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

CABIN_REGISTER_COMPONENT_AS(platform::RectTransform, "RectTransform");
CABIN_REGISTER_COMPONENT_AS(platform::Canvas, "Canvas");
CABIN_REGISTER_COMPONENT_AS(platform::CanvasGroup, "CanvasGroup");
CABIN_REGISTER_COMPONENT_AS(platform::Text, "Text");
CABIN_REGISTER_COMPONENT_AS(platform::Image, "Image");
CABIN_REGISTER_COMPONENT_AS(platform::RawImage, "RawImage");
CABIN_REGISTER_COMPONENT_AS(platform::Button, "Button");
CABIN_REGISTER_COMPONENT_AS(platform::InputField, "InputField");
CABIN_REGISTER_COMPONENT_AS(platform::ScrollRect, "ScrollRect");
CABIN_REGISTER_ASSET_AS(platform::Font, "Font");
