#include "platform/ui/UiEvent.h"

#include "platform/core/Component.h"
#include "platform/core/Log.h"

namespace platform {

void UiEvent::Invoke() {
    // Copy: a handler may replace this event's owner's calls (a screen rebinding its buttons).
    const std::vector<UiCall> bound = calls;
    for (const UiCall& call : bound) {
        GameObject* target = call.target.get();
        if (!target) {
            Log::Error("UI: the call to '" + call.method + "' has no target object");
            continue;
        }
        bool handled = false;
        for (auto& c : target->components()) {
            auto* handler = dynamic_cast<IUiHandler*>(c.get());
            if (handler && !c->IsPendingDestroy() && handler->OnUiCall(call.method, call.argument)) {
                handled = true;
                break;
            }
            if (!call.target) break;  // the handler destroyed its own object
        }
        if (!handled) Log::Error("UI: no handler '" + call.method + "' on " + (call.target ? call.target->Path() : "a destroyed object"));
    }
    mListeners.Invoke();
}

}  // namespace platform
