// Drag messages. A scroll view (and anything else that follows a finger) implements
// IDragHandlers; SendDragMessage delivers one by its message name ("OnInitializePotentialDrag",
// "OnBeginDrag", "OnDrag", "OnEndDrag") to every enabled handler on an object.
#pragma once

#include <string_view>

#include "platform/core/Math.h"

namespace platform {

class GameObject;

struct PointerEventData {
    Vec2 position{0, 0};
    Vec2 pressPosition{0, 0};
    Vec2 delta{0, 0};
};

class IDragHandlers {
public:
    virtual ~IDragHandlers() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
    virtual void OnDrag(PointerEventData& data) = 0;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};

// False when the name is not a drag message or no handler took it.
bool SendDragMessage(GameObject& target, std::string_view message, PointerEventData& data);

}  // namespace platform
