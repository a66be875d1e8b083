// UiEvent: what a button click (or another widget event) calls. Two kinds of listener:
//  - calls bound in content: a target object and a handler name, e.g.
//      "_OnClick": [{"target": {"ref": "JoinRoom"}, "method": "OnClickJoinRoom"}]
//    delivered to the first component of the target that implements IUiHandler and knows it;
//  - listeners added by code (Add), raised after the bound calls.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace platform {

// Implemented by components whose handlers content may bind by name.
class IUiHandler {
public:
    virtual ~IUiHandler() = default;
    // True when the method name is one of this component's handlers (and it ran).
    virtual bool OnUiCall(std::string_view method, std::string_view argument) = 0;
};

struct UiCall {
    Ref<GameObject> target;
    std::string method;
    std::string argument;

    template <class V>
    void Fields(V& v) {
        v("target", target);
        v("method", method);
        v("argument", argument);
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
