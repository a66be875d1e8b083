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

enum class Kind : std::ptrdiff_t { None, Text, InputField, Button, ScrollRect, RawImage, Image };

// Which widget a component is, in the order the kinds are tried (a Button that is also an Image
// is a Button), remembered per dynamic type: most components met are not widgets at all.
Kind KindOf(Component* p) {
    thread_local detail::CastTable kinds;
    const std::type_info* type = &typeid(*p);
    if (const std::ptrdiff_t* known = kinds.Find(type)) return static_cast<Kind>(*known);
    Kind k = Kind::None;
    if (dynamic_cast<Text*>(p)) k = Kind::Text;
    else if (dynamic_cast<InputField*>(p)) k = Kind::InputField;
    else if (dynamic_cast<Button*>(p)) k = Kind::Button;
    else if (dynamic_cast<ScrollRect*>(p)) k = Kind::ScrollRect;
    else if (dynamic_cast<RawImage*>(p)) k = Kind::RawImage;
    else if (dynamic_cast<Image*>(p)) k = Kind::Image;
    kinds.Add(type, static_cast<std::ptrdiff_t>(k));
    return k;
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
    std::string path;
    auto add = [&](const char* kind, std::string text, bool interactable) {
        if (path.empty()) path = o.Path();
        out.push_back({path, kind, std::move(text), visible, interactable});
    };
    for (auto& c : o.components()) {
        if (c->IsPendingDestroy()) continue;
        Component* p = c.get();
        switch (KindOf(p)) {
            case Kind::None: break;
            case Kind::Text: add("Text", FastCast<Text>(p)->text, false); break;
            case Kind::InputField: {
                auto* f = FastCast<InputField>(p);
                add("InputField", f->text(), canTouch() && f->IsInteractable());
                break;
            }
            case Kind::Button: add("Button", "", canTouch() && FastCast<Button>(p)->IsInteractable()); break;
            case Kind::ScrollRect: add("ScrollRect", "", false); break;
            case Kind::RawImage: add("RawImage", FastCast<RawImage>(p)->texture, false); break;
            case Kind::Image: add("Image", FastCast<Image>(p)->sprite, false); break;
        }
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
    CollectWidgets(root, includeHidden, out);
    return out;
}

void CollectWidgets(const GameObject& root, bool includeHidden, std::vector<WidgetInfo>& out) {
    const GameObject* above = root.parent();
    Collect(root, above ? CanvasGroup::EffectiveAlpha(*above) : 1.0f, includeHidden, out);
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
