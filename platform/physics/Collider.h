// Collider: the base of the box, sphere and capsule colliders. A collider takes part in the
// physics world of its runtime while it is enabled and its object is active: it registers in
// OnEnable and leaves in OnDisable/OnDestroy, and leaving while touching or inside a trigger
// raises the exit messages. Its layer is its object's layer. A collider on the same object as
// a Rigidbody is part of that body's shape; any other collider is static, or follows its
// transform when an ancestor carries a Rigidbody.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Bounds.h"

class btCollisionShape;

namespace platform {

class PhysicsWorld;
class Rigidbody;

namespace detail {
struct ColliderState;
struct PhysicsAccess;
}

class Collider : public Behaviour {
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return mIsTrigger; }
    void SetTrigger(bool trigger);
    const Vec3& center() const { return mCenter; }
    void SetCenter(const Vec3& center);

    // The body this collider moves with: one on this object or an ancestor.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the collider.
    Bounds bounds() const;
    // True while registered with the physics world.
    bool isRegistered() const { return mWorld != nullptr; }

    template <class V>
    void Fields(V& v) {
        Behaviour::Fields(v);
        v("isTrigger", mIsTrigger);
        v("center", mCenter);
    }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The shape in world units for a lossy scale; built by the physics world.
    virtual std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const = 0;
    // Half extents of the shape in local units (before rotation), for bounds.
    virtual Vec3 LocalExtents() const = 0;
    // The exact outward normal at a world point on the surface, for shapes that know it;
    // false leaves the physics engine's estimate.
    virtual bool SurfaceNormal(const Vec3& worldPoint, Vec3& normal) const { return false; }

protected:
    // Shape fields changed: the world rebuilds the shape before its next step or query.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend struct detail::PhysicsAccess;
    PhysicsWorld* mWorld = nullptr;
    std::unique_ptr<detail::ColliderState> mState;
    bool mIsTrigger = false;
    Vec3 mCenter{0, 0, 0};
};

}  // namespace platform
