// UiInput: a person's touches and typing, addressed by object path ("DirectorViewUI/Root/..."
// from a scene root, as GameObject::Path() prints it). Each call reaches the widget exactly as
// a finger would:
//  - the object must exist and be active in the hierarchy;
//  - every canvas group above it must block raycasts, and a raycast-target graphic must accept
//    the touch, with no raycast filter on the way refusing it: one on the object or below it,
//    else the nearest one behind it up the tree (a label's touch lands on its button's image);
//  - the touch then goes to the nearest Button (InputField, ScrollRect) on the touched object
//    or above it, which must be interactable.
// Anything else gets nothing, and the result says why. Delivery is immediate.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace platform {

class GameObject;

enum class UiInputResult {
    Delivered = 0,
    NotFound,         // no object at the path
    Inactive,         // the object is not active in the hierarchy
    Blocked,          // nothing there takes touches (no raycast target, a group or filter lets them through)
    NoWidget,         // touchable, but no widget of the wanted kind on it or above it
    NotInteractable,  // the widget is switched off or a canvas group forbids interaction
};

const char* UiInputResultName(UiInputResult result);

class UiInput {
public:
    static UiInputResult Tap(std::string_view path);      // press, release, click
    static UiInputResult Press(std::string_view path);    // the finger goes down and stays
    static UiInputResult Release(std::string_view path);  // the finger comes up (no click)
    static UiInputResult Lift(std::string_view path);     // the finger comes up on the button: release, click
    static UiInputResult Type(std::string_view path, const std::string& text);
    // Potential drag, begin, one drag step of `delta` pixels, end, on the nearest drag handler.
    static UiInputResult Drag(std::string_view path, const Vec2& delta);

    // An object by path in any loaded scene of the current runtime, active or not.
    static GameObject* FindObject(std::string_view path);
    // Whether a touch on the object lands (Delivered), or why not.
    static UiInputResult CanTouch(const GameObject& object);
};

}  // namespace platform
