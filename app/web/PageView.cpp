/*
 * Reads a device's UI tree into a flat list of JSON widgets and turns two such readings into the
 * messages a page needs to stay current. Reader walks each scene from its roots, computing layout
 * boxes on the way down and adding one widget per supported component. ReadPageView takes the
 * screen's canvases and ReadWorldPanels the world-space ones, through the same walk. While
 * reading, the view also collects the paths that may be tapped, typed into or scrolled, which
 * Allows looks up. FullMessage sends a whole view, and DiffMessage matches two views by widget
 * key.
 */
#include "app/web/PageView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"

namespace cabin::web {

using nlohmann::json;
using platform::GameObject;

namespace {

// A rectangle with its origin at the screen's lower left, as the layout computes it.
struct Box {
    float x = 0, y = 0, w = 0, h = 0;
};

// Anchors are fractions of the parent, and sizeDelta is added to the span between them. In an
// 800x600 parent, with anchors and pivot at 0.5, sizeDelta 200x50 and anchoredPosition (0, 100),
// the reference point is (400, 300) and the box starts at (300, 375). Rotation and scale play no
// part.
Box Place(const platform::RectTransform& rt, const Box& parent) {
    const platform::Vec2 aMin{parent.x + parent.w * rt.anchorMin.x, parent.y + parent.h * rt.anchorMin.y};
    const platform::Vec2 aMax{parent.x + parent.w * rt.anchorMax.x, parent.y + parent.h * rt.anchorMax.y};
    const platform::Vec2 size = (aMax - aMin) + rt.sizeDelta;
    const platform::Vec2 reference = aMin + (aMax - aMin) * rt.pivot;
    const platform::Vec2 min = reference + rt.anchoredPosition - size * rt.pivot;
    return {min.x, min.y, size.x, size.y};
}

// Channels are clamped and rounded to 0..255, so 0.5 gives 128. `alpha` is the opacity from the
// canvas groups and multiplies the colour's own.
std::string Css(const platform::Color& c, float alpha) {
    char buffer[64];
    auto channel = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    std::snprintf(buffer, sizeof buffer, "rgba(%d,%d,%d,%.3f)", channel(c.r), channel(c.g), channel(c.b),
                  std::clamp(c.a * alpha, 0.0f, 1.0f));
    return buffer;
}

// Tenths of a pixel: movements too small to change the rounded value leave the widget's JSON
// equal, so DiffMessage does not resend it.
float Round(float v) { return std::round(v * 10.0f) / 10.0f; }

// Collects widgets into a view it does not own, which must outlive it. One Reader serves a whole
// reading; in world mode mPanel and mPanelHeight carry the panel's identity and height from
// ReadPanel to the Read calls below it.
class Reader {
public:
    // `world`: the world-space canvases, each as a panel, instead of the screen's.
    Reader(PageView& view, bool world = false) : mView(view), mWorld(world) {}

    // `parent` is the box of the enclosing object and `onScreen` tells whether the nearest canvas
    // above belongs to this reading. An inactive object ends the walk for its whole subtree.
    void Walk(GameObject& o, Box parent, bool onScreen) {
        if (!o.activeInHierarchy()) return;
        Box box = parent;
        if (auto* canvas = o.GetComponent<platform::Canvas>()) {
            const bool world = canvas->renderMode == platform::RenderMode::WorldSpace;
            // Decided afresh at each canvas, so a nested canvas of the other render mode, or a
            // disabled one, switches reading off for what lies below it.
            onScreen = canvas->isActiveAndEnabled() && world == mWorld;
            if (onScreen && mWorld) {
                auto* rt = o.GetComponent<platform::RectTransform>();
                // A panel starts its own coordinates at (0, 0) with its sizeDelta as size, or
                // 100x100 without a RectTransform, so its children are laid out in panel pixels
                // whatever its place in the world.
                box = {0, 0, rt ? rt->sizeDelta.x : 100.0f, rt ? rt->sizeDelta.y : 100.0f};
                ReadPanel(o, box);
                for (auto& child : o.children()) Walk(*child, box, onScreen);
                return;
            }
        }
        if (auto* rt = o.GetComponent<platform::RectTransform>()) box = Place(*rt, parent);
        const float alpha = platform::CanvasGroup::EffectiveAlpha(o);
        // Zero opacity skips only this object's widgets. The walk still goes down, and each child
        // gets its own effective alpha.
        if (onScreen && alpha > 0) Read(o, box, alpha);
        for (auto& child : o.children()) Walk(*child, box, onScreen);
    }

private:
    // A world-space canvas: where it stands and how big it is, in metres. One drawn without a
    // scale of its own (a pixel a metre) is taken at a millimetre a pixel.
    void ReadPanel(GameObject& o, const Box& box) {
        mPanel = o.Path();
        mPanelHeight = box.h;
        const platform::Vec3 scale = o.transform().lossyScale();
        float perPixel = std::fabs(scale.x);
        // A canvas 800 pixels wide at scale 1 would span 800 m, so it is taken at 0.001 and spans
        // 0.8 m; at scale 0.002 it spans 1.6 m and keeps its scale. Only the x scale is looked at.
        if (box.w * perPixel > 5.0f || box.w * perPixel < 0.02f) perPixel = 0.001f;
        const platform::Vec3 p = o.transform().position();
        const platform::Quat q = o.transform().rotation();
        // Three decimals: millimetres for the position, and the same step for the quaternion's
        // parts.
        auto r = [](float v) { return std::round(v * 1000.0f) / 1000.0f; };
        json doc{{"kind", "Panel"},
                 {"path", mPanel},
                 {"key", mPanel + "#Panel"},
                 {"position", {r(p.x), r(p.y), r(p.z)}},
                 {"rotation", {r(q.x), r(q.y), r(q.z), r(q.w)}},
                 {"pixels", {Round(box.w), Round(box.h)}},
                 {"metresPerPixel", perPixel}};
        // A screen nobody placed in the world (the VR views) stands before the eyes, as a
        // headset's interface layer shows it.
        bool placed = false;
        // A move or turn on the canvas or on any ancestor counts as placed; scale alone does not.
        // The comparison is exact, so even a tiny offset stops the panel from following.
        for (const platform::Transform* t = &o.transform(); t && !placed; t = t->parent())
            placed = t->localPosition() != platform::Vec3(0) || t->localRotation() != platform::Quat(1, 0, 0, 0);
        if (!placed) doc["follow"] = true;
        mView.widgets.push_back({mPanel + "#Panel", std::move(doc)});
    }

    // The widget a finger landing on `o` reaches: the nearest button, field or scroll view at or
    // above it, when the touch lands and the widget takes it.
    std::string TouchTarget(GameObject& o) {
        if (platform::UiInput::CanTouch(o) != platform::UiInputResult::Delivered) return {};
        for (GameObject* p = &o; p; p = p->parent()) {
            // The nearest widget decides: a button that is not interactable gives an empty target,
            // and the search does not go on to a scroll view above it.
            if (auto* b = p->GetComponent<platform::Button>()) return b->IsInteractable() ? p->Path() : std::string();
            if (auto* f = p->GetComponent<platform::InputField>()) return f->IsInteractable() ? p->Path() : std::string();
            if (p->GetComponent<platform::ScrollRect>()) return p->Path();
        }
        return {};
    }

    // Adds one widget for each supported component on the object, all sharing its path, box and
    // alpha. The component kind in the key tells them apart, such as an Image and a Button on one
    // object.
    void Read(GameObject& o, const Box& box, float alpha) {
        const std::string path = o.Path();
        std::string target;
        bool targetKnown = false;
        // The touch check runs at most once per object, and only if a component asks for it. The
        // flag is needed because an empty target is a valid answer.
        auto touch = [&]() -> const std::string& {
            if (!targetKnown) target = TouchTarget(o), targetKnown = true;
            return target;
        };
        auto add = [&](const char* kind, json doc) {
            doc["kind"] = kind;
            doc["path"] = path;
            const float height = mWorld ? mPanelHeight : static_cast<float>(mView.height);
            // Layout counts y upwards from the bottom, while the page's rect counts down from the
            // top. On a 600 high screen a box at y 375 with height 50 gets top 600 - 375 - 50 =
            // 175.
            doc["rect"] = {Round(box.x), Round(height - box.y - box.h), Round(box.w), Round(box.h)};
            if (mWorld) doc["panel"] = mPanel;
            const std::string key = path + "#" + kind;
            doc["key"] = key;
            mView.widgets.push_back({key, std::move(doc)});
        };
        for (auto& c : o.components()) {
            if (c->IsPendingDestroy()) continue;
            platform::Component* p = c.get();
            if (auto* t = dynamic_cast<platform::Text*>(p)) {
                if (!t->isActiveAndEnabled()) continue;
                json d{{"text", t->text}, {"size", t->fontSize}, {"color", Css(t->color, alpha)}};
                if (t->font) d["font"] = t->font->name();
                if (t->raycastTarget) d["touch"] = touch();
                add("Text", std::move(d));
            } else if (auto* f = dynamic_cast<platform::InputField*>(p)) {
                // Usable only if a touch on this object resolves to the object itself. Unlike a
                // disabled text or image, an unusable field or button is still sent, marked as not
                // interactable.
                const bool usable = f->isActiveAndEnabled() && !touch().empty() && touch() == path;
                json d{{"text", f->text()}, {"interactable", usable}, {"limit", f->characterLimit}};
                if (usable) mView.typeable.push_back(path);
                add("InputField", std::move(d));
            } else if (auto* b = dynamic_cast<platform::Button*>(p)) {
                const bool usable = b->isActiveAndEnabled() && !touch().empty() && touch() == path;
                // The path joins the list only when usable, so what Allows accepts for taps agrees
                // with the "interactable" value sent to the page.
                if (usable) mView.tappable.push_back(path);
                add("Button", json{{"interactable", usable}});
            } else if (auto* s = dynamic_cast<platform::ScrollRect*>(p)) {
                if (!s->isActiveAndEnabled()) continue;
                mView.scrollable.push_back(path);
                add("ScrollRect", json{{"position", {s->normalizedPosition().x, s->normalizedPosition().y}}});
            } else if (auto* r = dynamic_cast<platform::RawImage*>(p)) {
                if (!r->isActiveAndEnabled()) continue;
                json d{{"texture", r->texture}, {"color", Css(r->color, alpha)}};
                // Each texture name is listed once, however many images show it, and empty names
                // are left out.
                if (!r->texture.empty() &&
                    std::find(mView.textures.begin(), mView.textures.end(), r->texture) == mView.textures.end())
                    mView.textures.push_back(r->texture);
                if (r->raycastTarget) d["touch"] = touch();
                add("RawImage", std::move(d));
            } else if (auto* i = dynamic_cast<platform::Image*>(p)) {
                if (!i->isActiveAndEnabled()) continue;
                json d{{"sprite", i->sprite}, {"color", Css(i->color, alpha)}, {"fill", i->fillAmount}};
                if (i->raycastTarget && i->AcceptsTouch()) d["touch"] = touch();
                add("Image", std::move(d));
            }
        }
    }

    PageView& mView;
    bool mWorld = false;
    std::string mPanel;  // the world-space canvas being read
    float mPanelHeight = 0;
};

}  // namespace

// Matches the whole path exactly; a parent's path does not admit its children.
bool PageView::Allows(const std::vector<std::string>& list, const std::string& path) const {
    return std::find(list.begin(), list.end(), path) != list.end();
}

PageView ReadPageView(platform::Runtime& device) {
    // Opened before the Screen calls, which name no device themselves.
    platform::Runtime::Scope scope(device);
    PageView view;
    view.width = platform::Screen::width();
    view.height = platform::Screen::height();
    Reader reader(view);
    const Box screen{0, 0, static_cast<float>(view.width), static_cast<float>(view.height)};
    platform::SceneManager& scenes = device.GetSceneManager();
    for (int i = 0; i < scenes.sceneCount(); ++i)
        for (GameObject* root : scenes.GetSceneAt(i)->GetRootGameObjects()) reader.Walk(*root, screen, false);
    return view;
}

PageView ReadWorldPanels(platform::Runtime& device) {
    platform::Runtime::Scope scope(device);
    PageView view;
    view.width = platform::Screen::width();
    view.height = platform::Screen::height();
    Reader reader(view, true);
    platform::SceneManager& scenes = device.GetSceneManager();
    for (int i = 0; i < scenes.sceneCount(); ++i)
        for (GameObject* root : scenes.GetSceneAt(i)->GetRootGameObjects()) reader.Walk(*root, {}, false);
    return view;
}

// Widgets go out in walk order, an object before its children, which is also the order DiffMessage
// compares.
json FullMessage(const PageView& view, uint64_t seq) {
    json widgets = json::array();
    for (auto& w : view.widgets) widgets.push_back(w.doc);
    return json{{"t", "full"}, {"seq", seq}, {"screen", {view.width, view.height}}, {"widgets", std::move(widgets)}};
}

// Gives what turns `before` into `after`: new or changed widgets in "set", vanished keys in
// "remove". Going from A, B, C to A, C, D with A and C unchanged sets D, removes B and sends the
// order A, C, D. Returns a JSON null when nothing differs, so check for that before sending.
json DiffMessage(const PageView& before, const PageView& after, uint64_t seq) {
    // Holds pointers into `before`, and relies on keys being unique within a view.
    std::unordered_map<std::string, const json*> old;
    for (auto& w : before.widgets) old.emplace(w.key, &w.doc);
    json set = json::array(), remove = json::array();
    bool reordered = before.widgets.size() != after.widgets.size();
    for (size_t i = 0; i < after.widgets.size(); ++i) {
        const PageWidget& w = after.widgets[i];
        auto found = old.find(w.key);
        if (found == old.end() || *found->second != w.doc) set.push_back(w.doc);
        // Indexing `before` is in range because `reordered` is already true when the sizes differ.
        if (!reordered && before.widgets[i].key != w.key) reordered = true;
        // Matched keys are dropped, so what remains in the map afterwards is exactly what has
        // vanished.
        if (found != old.end()) old.erase(found);
    }
    for (auto& w : before.widgets)
        if (old.count(w.key)) remove.push_back(w.key);
    const bool resized = before.width != after.width || before.height != after.height;
    if (set.empty() && remove.empty() && !reordered && !resized) return nullptr;
    json diff{{"t", "diff"}, {"seq", seq}, {"set", std::move(set)}, {"remove", std::move(remove)}};
    // The complete key order is sent, not just the moves, and only when the sequence changed; a
    // changed text alone travels without it.
    if (reordered) {
        json order = json::array();
        for (auto& w : after.widgets) order.push_back(w.key);
        diff["order"] = std::move(order);
    }
    if (resized) diff["screen"] = {after.width, after.height};
    return diff;
}

}  // namespace cabin::web
