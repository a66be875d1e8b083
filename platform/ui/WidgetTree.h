// WidgetTree: what a widget tree shows, as a flat list a person or a test can read. One entry
// per widget component (Text, Image, RawImage, Button, InputField, ScrollRect), in tree order.
#pragma once

#include <string>
#include <vector>

namespace platform {

class GameObject;

struct WidgetInfo {
    std::string path;
    std::string kind;   // "Text", "Button", ...
    std::string text;   // a Text's text, an InputField's text, a RawImage's texture
    bool visible = false;       // active in the hierarchy and not faded out by a canvas group
    bool interactable = false;  // a tap would reach it (buttons and fields only)
};

std::vector<WidgetInfo> CollectWidgets(const GameObject& root, bool includeHidden);
// The same, added at the end of `out`.
void CollectWidgets(const GameObject& root, bool includeHidden, std::vector<WidgetInfo>& out);
// One line per widget: `path  Kind "text"  [visible|hidden] [interactable]`.
std::string FormatWidgets(const std::vector<WidgetInfo>& widgets);

}  // namespace platform
