#include "platform/ui/WidgetTree.h"

#include <sstream>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"

namespace platform {

namespace {

void Collect(const GameObject& o, bool includeHidden, std::vector<WidgetInfo>& out) {
    const bool visible = o.activeInHierarchy() && CanvasGroup::EffectiveAlpha(o) > 0;
    if (visible || includeHidden) {
        const bool touchable = UiInput::CanTouch(o) == UiInputResult::Delivered;
        auto add = [&](const char* kind, std::string text, bool interactable) {
            out.push_back({o.Path(), kind, std::move(text), visible, interactable});
        };
        for (auto& c : o.components()) {
            if (c->IsPendingDestroy()) continue;
            Component* p = c.get();
            if (auto* t = dynamic_cast<Text*>(p)) add("Text", t->text, false);
            else if (auto* f = dynamic_cast<InputField*>(p)) add("InputField", f->text(), touchable && f->IsInteractable());
            else if (auto* b = dynamic_cast<Button*>(p)) add("Button", "", touchable && b->IsInteractable());
            else if (dynamic_cast<ScrollRect*>(p)) add("ScrollRect", "", false);
            else if (auto* r = dynamic_cast<RawImage*>(p)) add("RawImage", r->texture, false);
            else if (auto* i = dynamic_cast<Image*>(p)) add("Image", i->sprite, false);
        }
    }
    for (auto& child : o.children()) Collect(*child, includeHidden, out);
}

std::string Quote(const std::string& text) {
    std::string q = "\"";
    for (char ch : text) {
        if (ch == '\n') q += "\\n";
        else if (ch == '"') q += "\\\"";
        else q += ch;
    }
    return q + "\"";
}

}  // namespace

std::vector<WidgetInfo> CollectWidgets(const GameObject& root, bool includeHidden) {
    std::vector<WidgetInfo> out;
    Collect(root, includeHidden, out);
    return out;
}

std::string FormatWidgets(const std::vector<WidgetInfo>& widgets) {
    std::ostringstream s;
    for (auto& w : widgets) {
        s << w.path << "  " << w.kind;
        if (w.kind == "Text" || w.kind == "InputField" || !w.text.empty()) s << " " << Quote(w.text);
        s << "  [" << (w.visible ? "visible" : "hidden") << "]";
        if (w.kind == "Button" || w.kind == "InputField") s << (w.interactable ? " [interactable]" : " [not interactable]");
        s << "\n";
    }
    return s.str();
}

}  // namespace platform
