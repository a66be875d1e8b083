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

// The alpha of the canvas groups on this object alone (enabled ones).
float OwnAlpha(const GameObject& o) {
    float a = 1;
    o.ForEachComponent<CanvasGroup>([&](const CanvasGroup& g) {
        if (g.enabled()) a *= g.alpha;
    });
    return a;
}

// `alpha` is that of the groups above the object. An inactive or faded-out object hides all
// below it, so its subtree is skipped unless hidden widgets are asked for.
void Collect(const GameObject& o, float alpha, bool includeHidden, std::vector<WidgetInfo>& out) {
    alpha *= OwnAlpha(o);
    const bool visible = o.activeInHierarchy() && alpha > 0;
    if (!visible && !includeHidden) return;
    // Whether a tap reaches the object walks the tree around it: only buttons and fields ask.
    int touchable = -1;
    auto canTouch = [&] {
        if (touchable < 0) touchable = UiInput::CanTouch(o) == UiInputResult::Delivered;
        return touchable == 1;
    };
    auto add = [&](const char* kind, std::string text, bool interactable) {
        out.push_back({o.Path(), kind, std::move(text), visible, interactable});
    };
    for (auto& c : o.components()) {
        if (c->IsPendingDestroy()) continue;
        Component* p = c.get();
        if (auto* t = FastCast<Text>(p)) add("Text", t->text, false);
        else if (auto* f = FastCast<InputField>(p)) add("InputField", f->text(), canTouch() && f->IsInteractable());
        else if (auto* b = FastCast<Button>(p)) add("Button", "", canTouch() && b->IsInteractable());
        else if (FastCast<ScrollRect>(p)) add("ScrollRect", "", false);
        else if (auto* r = FastCast<RawImage>(p)) add("RawImage", r->texture, false);
        else if (auto* i = FastCast<Image>(p)) add("Image", i->sprite, false);
    }
    for (auto& child : o.children()) Collect(*child, alpha, includeHidden, out);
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
    const GameObject* above = root.parent();
    Collect(root, above ? CanvasGroup::EffectiveAlpha(*above) : 1.0f, includeHidden, out);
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
