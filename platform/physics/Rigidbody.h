// Rigidbody: puts its object under the physics world's control. A dynamic body is simulated
// and writes its pose back to the transform each fixed step; setting the transform of a
// dynamic body between steps moves (teleports) it. A kinematic body follows its transform and
// pushes dynamic bodies out of its way. Units: metres, kilograms, seconds; angular velocity in
// radians per second.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"
#include "platform/core/Math.h"

namespace platform {

class PhysicsWorld;
class Collider;

namespace detail {
struct BodyState;
struct PhysicsAccess;
}

enum class ForceMode {
    Force = 0,           // mass·m/s², over the next step
    Acceleration = 5,    // m/s², over the next step, mass ignored
    Impulse = 1,         // mass·m/s, at once
    VelocityChange = 2,  // m/s, at once, mass ignored
};

enum RigidbodyConstraints : uint32_t {
    ConstraintsNone = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mMass; }
    void SetMass(float mass);
    bool isKinematic() const { return mIsKinematic; }
    void SetKinematic(bool kinematic);
    bool useGravity() const { return mUseGravity; }
    void SetUseGravity(bool use);
    float drag() const { return mDrag; }
    void SetDrag(float drag);
    float angularDrag() const { return mAngularDrag; }
    void SetAngularDrag(float drag);
    uint32_t constraints() const { return mConstraints; }
    void SetConstraints(uint32_t constraints);

    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 angularVelocity() const;
    void SetAngularVelocity(const Vec3& w);

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    // Kinematic bodies: where the body is to be at the next step (sets the transform).
    void MovePosition(const Vec3& position);
    void MoveRotation(const Quat& rotation);

    Vec3 position() const;
    Quat rotation() const;

    template <class V>
    void Fields(V& v) {
        Component::Fields(v);
        v("mass", mMass);
        v("isKinematic", mIsKinematic);
        v("useGravity", mUseGravity);
        v("drag", mDrag);
        v("angularDrag", mAngularDrag);
        v("constraints", mConstraints);
        v("velocity", mVelocity);
        v("angularVelocity", mAngularVelocity);
    }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend struct detail::PhysicsAccess;
    void Changed();

    PhysicsWorld* mWorld = nullptr;
    std::unique_ptr<detail::BodyState> mState;
    float mMass = 1.0f;
    bool mIsKinematic = false;
    bool mUseGravity = true;
    float mDrag = 0.0f;
    float mAngularDrag = 0.05f;
    uint32_t mConstraints = ConstraintsNone;
    // Kept while the body is out of the world, and as the start values from content.
    Vec3 mVelocity{0, 0, 0};
    Vec3 mAngularVelocity{0, 0, 0};
    Vec3 mPendingForce{0, 0, 0};
    Vec3 mPendingTorque{0, 0, 0};
};

}  // namespace platform

CABIN_ENUM_NAMES(platform::ForceMode, {platform::ForceMode::Force, "Force"},
                 {platform::ForceMode::Acceleration, "Acceleration"}, {platform::ForceMode::Impulse, "Impulse"},
                 {platform::ForceMode::VelocityChange, "VelocityChange"});
