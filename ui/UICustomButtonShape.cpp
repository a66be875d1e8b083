/*
 * Sets the alpha threshold on the object's own Image at Awake, and does nothing without one.
 */
#include "ui/UICustomButtonShape.h"

#include "platform/content/Registry.h"
#include "platform/ui/Image.h"

CABIN_REGISTER_COMPONENT(UICustomButtonShape);

void UICustomButtonShape::Awake() {
    if (auto* image = GetComponent<platform::Image>()) image->alphaHitTestMinimumThreshold = HIT_TEST_THRESHOLD;
}
