/*
 * Turns a message name into a pointer to one IDragHandlers member function and calls it on the
 * target's active, enabled components that implement the interface, all of them sharing the same
 * mutable event data.
 */
#include "platform/ui/DragHandlers.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace platform {

bool SendDragMessage(GameObject& target, std::string_view message, PointerEventData& data) {
    using Handler = void (IDragHandlers::*)(PointerEventData&);
    Handler handler = nullptr;
    if (message == "OnInitializePotentialDrag") handler = &IDragHandlers::OnInitializePotentialDrag;
    else if (message == "OnBeginDrag") handler = &IDragHandlers::OnBeginDrag;
    else if (message == "OnDrag") handler = &IDragHandlers::OnDrag;
    else if (message == "OnEndDrag") handler = &IDragHandlers::OnEndDrag;
    // An unknown name ends here, before any component is looked at.
    if (!handler) return false;
    bool delivered = false;
    for (auto* c : target.GetComponents<Component>()) {
        auto* h = dynamic_cast<IDragHandlers*>(c);
        if (!h || !c->isActiveAndEnabled()) continue;
        (h->*handler)(data);
        delivered = true;
    }
    return delivered;
}

}  // namespace platform
