/*
 * Resolves handler names to functions at call time: FindUiMethod looks up the registered type of a
 * component's dynamic class and scans its declared methods. Invoke does this for each bound call
 * in order, then raises the code listeners. A call that finds no target or handler is logged and
 * the rest still run.
 */
#include "platform/ui/UiEvent.h"

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/content/Registry.h"

namespace platform {

const UiMethod* FindUiMethod(const Component& component, std::string_view name) {
    const ComponentType* type = TypeRegistry::FindComponent(typeid(component));
    if (!type) return nullptr;
    for (const UiMethod& m : type->uiMethods)
        if (m.name == name) return &m;
    return nullptr;
}

bool HasUiMethod(const GameObject& object, std::string_view name) {
    for (auto& c : object.components())
        if (FindUiMethod(*c, name)) return true;
    return false;
}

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
            if (c->IsPendingDestroy()) continue;
            if (const UiMethod* method = FindUiMethod(*c, call.method)) {
                method->call(*c, call.argument);
                handled = true;
                // One call runs at most one handler, and leaving the loop here avoids stepping
                // through a component list the handler may have changed.
                break;
            }
        }
        if (!handled) Log::Error("UI: no handler '" + call.method + "' on " + (call.target ? call.target->Path() : "a destroyed object"));
    }
    mListeners.Invoke();
}

}  // namespace platform
