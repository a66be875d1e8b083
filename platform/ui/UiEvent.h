// UiEvent: what a button click (or another widget event) calls. Two kinds of listener:
//  - calls bound in content: a target object and a handler name, e.g.
//      "_OnClick": [{"target": {"ref": "JoinRoom"}, "method": "OnClickJoinRoom"}]
//    delivered to the first component of the target that declares that UI method (UiMethods.h);
//    content naming a method no component of the target declares fails its load;
//  - listeners added by code (Add), raised after the bound calls.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/ui/UiMethods.h"

namespace platform {

struct UiCall {
    Ref<GameObject> target;
    std::string method;
    std::string argument;

    template <class V>
    void Fields(V& v) {
        v("target", target);
        v("method", method);
        v("argument", argument);
        if constexpr (requires { v.RequireOfTarget("target", std::string(), [](GameObject&) { return true; }); })
            v.RequireOfTarget("target", "UI method '" + method + "'",
                              [m = method](GameObject& go) { return HasUiMethod(go, m); });
    }
};

class UiEvent {
public:
    std::vector<UiCall> calls;

    [[nodiscard]] Subscription Add(std::function<void()> handler) { return mListeners.Add(std::move(handler)); }
    // A bound call whose target is gone or has no such handler logs an error naming both.
    void Invoke();
    size_t ListenerCount() const { return calls.size() + mListeners.ListenerCount(); }

private:
    Event<> mListeners;
};

}  // namespace platform
