// Object and Ref<T>: the base of every scene object and component, and the weak handle by
// which one object refers to another. A Ref reads as null once its target is destroyed, so a
// stale reference can never reach freed memory. Raw pointers are for the length of a call.
#pragma once

#include <memory>
#include <string>
#include <type_traits>

namespace platform {

class Object;

namespace detail {
// Shared between an object and every Ref to it; cleared when the object dies.
struct Anchor {
    Object* target = nullptr;
};
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return mName; }
    void SetName(std::string name) { mName = std::move(name); }

    // Marks the object for destruction at the end of the frame (a GameObject with its
    // children and components; a component alone).
    static void Destroy(Object* object);
    // Destroys at once. Never call on an object whose code is running further up the stack.
    static void DestroyImmediate(Object* object);

    bool IsPendingDestroy() const { return mPendingDestroy; }
    const std::shared_ptr<detail::Anchor>& anchor() const { return mAnchor; }

protected:
    friend class Runtime;
    virtual void DestroyNow() = 0;
    void ReleaseAnchor() { mAnchor->target = nullptr; }

    std::string mName;
    bool mPendingDestroy = false;

private:
    std::shared_ptr<detail::Anchor> mAnchor;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.get());
    }

    void Reset(T* target = nullptr) {
        mPtr = target;
        if (target) {
            mAnchor = static_cast<const Object*>(AsObject(target))->anchor();
        } else {
            mAnchor.reset();
        }
    }

    T* get() const { return mAnchor && mAnchor->target ? mPtr : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    static const Object* AsObject(T* target) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return target;
        } else {
            return dynamic_cast<const Object*>(target);  // interfaces implemented by components
        }
    }

    std::shared_ptr<detail::Anchor> mAnchor;
    T* mPtr = nullptr;
};

}  // namespace platform
