// Event<Args...>: a multicast callback list. Add() returns a Subscription that removes the
// handler when it is reset or destroyed, so a component holding its subscriptions as members
// lets go of them with its own death. Handlers may add or remove handlers (themselves
// included) while the event is being raised; removed ones are not called again, added ones
// are called from the next raise on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : mCancel(std::move(cancel)) {}
    Subscription(Subscription&& o) noexcept : mCancel(std::move(o.mCancel)) { o.mCancel = nullptr; }
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            mCancel = std::move(o.mCancel);
            o.mCancel = nullptr;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (mCancel) {
            auto cancel = std::move(mCancel);
            mCancel = nullptr;
            cancel();
        }
    }
    bool Active() const { return static_cast<bool>(mCancel); }

private:
    std::function<void()> mCancel;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : mState(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription Add(Handler handler) {
        const uint64_t id = ++mState->nextId;
        mState->handlers.push_back({id, std::move(handler)});
        std::weak_ptr<State> weak = mState;
        return Subscription([weak, id] {
            if (auto state = weak.lock()) state->Remove(id);
        });
    }

    void Invoke(Args... args) {
        if (mState->handlers.empty()) return;
        auto state = mState;  // keep alive if the owner dies inside a handler
        ++state->raising;
        const size_t count = state->handlers.size();
        for (size_t i = 0; i < count && i < state->handlers.size(); ++i) {
            if (state->handlers[i].handler) {
                Handler h = state->handlers[i].handler;  // copy: the slot may be cleared inside
                h(args...);
            }
        }
        if (--state->raising == 0) state->Compact();
    }
    void operator()(Args... args) { Invoke(args...); }

    size_t ListenerCount() const {
        size_t n = 0;
        for (auto& e : mState->handlers) n += e.handler ? 1 : 0;
        return n;
    }
    bool HasListeners() const { return ListenerCount() > 0; }
    void Clear() {
        for (auto& e : mState->handlers) e.handler = nullptr;
        if (mState->raising == 0) mState->Compact();
    }

private:
    struct Entry {
        uint64_t id;
        Handler handler;
    };
    struct State {
        std::vector<Entry> handlers;
        uint64_t nextId = 0;
        int raising = 0;
        void Remove(uint64_t id) {
            for (auto& e : handlers)
                if (e.id == id) e.handler = nullptr;
            if (raising == 0) Compact();
        }
        void Compact() {
            std::erase_if(handlers, [](const Entry& e) { return !e.handler; });
        }
    };
    std::shared_ptr<State> mState;
};

}  // namespace platform
