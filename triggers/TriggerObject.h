// TriggerObject: marks a scene object that scare nodes act on, under a text id. Its root (the
// object itself unless _Root is set) is what nodes move, toggle and reset; its own object
// carries the light, particles, rigid body or renderer that effect nodes change. Transform,
// follow and delayed-force routines run on this component, so switching it off stops them.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
class GameObject;
class Renderer;
}  // namespace platform

class TriggerObject : public platform::Behaviour {
public:
    std::string _Id;
    platform::Ref<platform::GameObject> _Root;
    bool UseRoot = false;  // kept with the scene; the root alone decides

    template <class V>
    void Fields(V& v) {
        v("_Id", _Id);
        v("_Root", _Root);
        v("UseRoot", UseRoot);
    }

    platform::GameObject* GetRoot() const;
    // The one pending callback of each kind; a new one replaces it.
    void SetUpOutOfViewEvent(std::function<void()> callback) { mOutOfView = std::move(callback); }
    void SetUpInViewEvent(std::function<void()> callback) { mInView = std::move(callback); }
    // Ends what scares run on this object: its routines and its pending view waits, whose
    // branches then never go on.
    void StopScares();
    const platform::Vec3& initialPosition() const { return mInitialPosition; }
    const platform::Quat& initialRotation() const { return mInitialRotation; }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Register();

    platform::Vec3 mInitialPosition{0};
    platform::Quat mInitialRotation{1, 0, 0, 0};
    std::function<void()> mOutOfView;
    std::function<void()> mInView;
    platform::Ref<platform::Renderer> mRenderer;
    bool mRegistered = false;
};
