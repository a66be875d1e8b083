/*
 * Turns an object path into the calls a finger or keyboard would cause on the widget there. Tap,
 * Press, Type and Drag go through Reach, which finds the object, asks CanTouch whether a touch
 * lands and swaps the object for the one actually hit; the widget or drag handler is then sought
 * from there upward. Release and Lift look up the button directly, without those checks. Nothing
 * is kept here between calls, so ending a Press is up to the caller. Handlers run inside the call
 * and may destroy the target, hence the Ref guards between steps.
 */
#include "platform/ui/UiInput.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/DragHandlers.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RaycastFilter.h"

namespace platform {

const char* UiInputResultName(UiInputResult result) {
    switch (result) {
        case UiInputResult::Delivered: return "Delivered";
        case UiInputResult::NotFound: return "NotFound";
        case UiInputResult::Inactive: return "Inactive";
        case UiInputResult::Blocked: return "Blocked";
        case UiInputResult::NoWidget: return "NoWidget";
        case UiInputResult::NotInteractable: return "NotInteractable";
    }
    return "?";
}

namespace {

// Walks from the object to its root and stops at the first enabled filter that refuses. Filters
// are always asked about point {0, 0}, so one that depends on position judges that point, not the
// widget's place.
bool FiltersAccept(const GameObject& object) {
    bool accepted = true;
    for (const GameObject* o = &object; o && accepted; o = o->parent())
        o->ForEachComponent<Component>([&](const Component& c) {
            if (!accepted || !c.enabled()) return;
            if (auto* f = FastCast<const IRaycastFilter>(&c); f && !f->IsRaycastLocationValid({0, 0})) accepted = false;
        });
    return accepted;
}

bool OwnTouchableGraphic(const GameObject& object) {
    if (!object.activeInHierarchy()) return false;
    bool touchable = false;
    object.ForEachComponent<Graphic>([&](const Graphic& g) {
        if (!touchable && g.enabled() && g.raycastTarget && g.AcceptsTouch() && FiltersAccept(object)) touchable = true;
    });
    return touchable;
}

// Depth-first search; an inactive child is skipped together with everything below it.
bool HasTouchableGraphic(const GameObject& object) {
    if (OwnTouchableGraphic(object)) return true;
    for (auto& child : object.children())
        if (child->activeInHierarchy() && HasTouchableGraphic(*child)) return true;
    return false;
}

// What a finger on the object touches: the object (through a graphic on it or below it), or,
// where it draws nothing that takes touches, the nearest graphic behind it up the tree.
GameObject* HitObject(GameObject& object) {
    // Returns the object itself even when the accepting graphic is on a descendant, so the widget
    // search starts here and not at the child.
    if (HasTouchableGraphic(object)) return &object;
    for (GameObject* p = object.parent(); p; p = p->parent())
        if (OwnTouchableGraphic(*p)) return p;
    return nullptr;
}

// The nearest W ends the walk even if it is not interactable: WithWidget then answers
// NotInteractable and does not try one further up.
template <class W>
W* NearestWidget(GameObject& object) {
    for (GameObject* o = &object; o; o = o->parent())
        if (auto* w = o->GetComponent<W>()) return w;
    return nullptr;
}

// Finds the object and checks that a touch lands on it; on success `out` is the object.
UiInputResult Reach(std::string_view path, GameObject*& out) {
    out = UiInput::FindObject(path);
    if (!out) return UiInputResult::NotFound;
    const UiInputResult r = UiInput::CanTouch(*out);
    // CanTouch answers Delivered only when HitObject found something, so `out` is not null after
    // success.
    if (r == UiInputResult::Delivered) out = HitObject(*out);
    return r;
}

template <class W, class F>
UiInputResult WithWidget(std::string_view path, F act) {
    GameObject* go = nullptr;
    if (auto r = Reach(path, go); r != UiInputResult::Delivered) return r;
    W* w = NearestWidget<W>(*go);
    if (!w) return UiInputResult::NoWidget;
    if (!w->IsInteractable()) return UiInputResult::NotInteractable;
    return act(*w) ? UiInputResult::Delivered : UiInputResult::NotInteractable;
}

}  // namespace

// Scenes are searched in index order and the first match wins. Without a current runtime the
// result is null, which callers report as NotFound.
GameObject* UiInput::FindObject(std::string_view path) {
    Runtime* rt = Runtime::Current();
    if (!rt) return nullptr;
    SceneManager& sm = rt->GetSceneManager();
    for (int i = 0; i < sm.sceneCount(); ++i)
        if (GameObject* go = sm.GetSceneAt(i)->Find(path)) return go;
    return nullptr;
}

UiInputResult UiInput::CanTouch(const GameObject& object) {
    if (!object.activeInHierarchy()) return UiInputResult::Inactive;
    if (!CanvasGroup::GroupsBlockRaycasts(object)) return UiInputResult::Blocked;
    // The cast only lets HitObject return a mutable pointer; the search changes nothing.
    if (!HitObject(const_cast<GameObject&>(object))) return UiInputResult::Blocked;
    return UiInputResult::Delivered;
}

UiInputResult UiInput::Tap(std::string_view path) {
    return WithWidget<Button>(path, [](Button& b) {
        Ref<Button> alive(&b);
        // A refused press ends the tap, with neither release nor click.
        if (!b.Press()) return false;
        // A button its own release switched off (a cooldown starting) took the tap all the same.
        const bool released = alive && b.Release();
        const bool clicked = alive && b.Click();
        return clicked || released;
    });
}

UiInputResult UiInput::Press(std::string_view path) {
    return WithWidget<Button>(path, [](Button& b) { return b.Press(); });
}

UiInputResult UiInput::Release(std::string_view path) {
    GameObject* go = FindObject(path);
    if (!go) return UiInputResult::NotFound;
    Button* b = NearestWidget<Button>(*go);
    if (!b) return UiInputResult::NoWidget;
    // A finger lifting always reaches the button it went down on.
    return b->Release() ? UiInputResult::Delivered : UiInputResult::NotInteractable;
}

UiInputResult UiInput::Lift(std::string_view path) {
    GameObject* go = FindObject(path);
    if (!go) return UiInputResult::NotFound;
    Button* b = NearestWidget<Button>(*go);
    if (!b) return UiInputResult::NoWidget;
    Ref<Button> alive(b);
    const bool released = b->Release();
    // Click is tried whatever Release returned, but not once a release handler has destroyed the
    // button.
    const bool clicked = alive && b->Click();
    return released || clicked ? UiInputResult::Delivered : UiInputResult::NotInteractable;
}

UiInputResult UiInput::Type(std::string_view path, const std::string& text) {
    return WithWidget<InputField>(path, [&text](InputField& f) { return f.Type(text); });
}

UiInputResult UiInput::Drag(std::string_view path, const Vec2& delta) {
    GameObject* go = nullptr;
    if (auto r = Reach(path, go); r != UiInputResult::Delivered) return r;
    GameObject* target = nullptr;
    // A disabled handler is passed over and the search continues upward, unlike NearestWidget. The
    // target is the object, not the component.
    for (GameObject* o = go; o && !target; o = o->parent())
        for (auto* c : o->GetComponents<Component>())
            if (dynamic_cast<IDragHandlers*>(c) && c->isActiveAndEnabled()) target = o;
    if (!target) return UiInputResult::NoWidget;
    Ref<GameObject> alive(target);
    PointerEventData data;
    const char* steps[] = {"OnInitializePotentialDrag", "OnBeginDrag", "OnDrag", "OnEndDrag"};
    for (const char* step : steps) {
        if (!alive) break;
        // The begin-drag already knows the first move's direction, as a finger's would.
        const bool moving = std::string_view(step) != "OnInitializePotentialDrag";
        data.delta = moving ? delta : Vec2{0, 0};
        // Measured from the press point each time, so steps don't add up: with delta {0, -50},
        // begin, drag and end all report 50 pixels below the press.
        data.position = moving ? data.pressPosition + delta : data.pressPosition;
        SendDragMessage(*target, step, data);
    }
    // Also the answer when a handler destroyed the target and the remaining steps were dropped.
    return UiInputResult::Delivered;
}

}  // namespace platform
