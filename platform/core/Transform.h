// Transform: position, rotation and scale of a GameObject relative to its parent, and the
// parent/child hierarchy. World values are derived from the parent chain on request. See
// Math.h for the axis and Euler conventions.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Transform final : public Component {
public:
    const Vec3& localPosition() const { return mLocalPosition; }
    const Quat& localRotation() const { return mLocalRotation; }
    const Vec3& localScale() const { return mLocalScale; }
    void SetLocalPosition(const Vec3& p) {
        mLocalPosition = p;
        PoseChanged();
    }
    void SetLocalRotation(const Quat& q) {
        mLocalRotation = glm::normalize(q);
        PoseChanged();
    }
    void SetLocalScale(const Vec3& s) {
        mLocalScale = s;
        PoseChanged();
    }
    Vec3 localEulerAngles() const { return Math::ToEuler(mLocalRotation); }
    void SetLocalEulerAngles(const Vec3& degrees) {
        mLocalRotation = Math::Euler(degrees);
        PoseChanged();
    }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& world);
    void SetRotation(const Quat& world);
    void SetPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 eulerAngles() const { return Math::ToEuler(rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(Math::Euler(degrees)); }

    Vec3 forward() const { return rotation() * Math::Forward(); }
    Vec3 up() const { return rotation() * Math::Up(); }
    Vec3 right() const { return rotation() * Math::Right(); }

    glm::mat4 localToWorldMatrix() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }

    void Translate(const Vec3& worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(const Vec3& eulerDegrees) { SetLocalRotation(mLocalRotation * Math::Euler(eulerDegrees)); }
    void LookAt(const Vec3& worldPoint, const Vec3& up = {0, 1, 0});

    Transform* parent() const;
    // Moves this object under parent (nullptr: a root of its scene). With worldPositionStays
    // the world pose is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    // Child by relative path "A/B"; nullptr when absent. Inactive children are found too.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    bool IsChildOf(const Transform& other) const;
    Transform* root() const;

    // Position, rotation and scale composed together down the chain, unnormalised (how the
    // physics reads a pose).
    struct ComposedPose {
        Vec3 position{0, 0, 0};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1, 1, 1};
        bool operator==(const ComposedPose&) const = default;
    };
    const ComposedPose& composedPose() const;

    // Called on every change of this local pose or of this parent: the world values kept here
    // and below are recomputed on the next read. A still object keeps them frame after frame.
    void PoseChanged() {
        if (mWorld.has) ForgetWorld();
    }

    // A service that copies poses elsewhere (the physics) watches the transforms it holds and
    // reads the ones that moved (Runtime::TakeMovedTransforms) instead of every pose each
    // frame. A watched transform is listed when its kept world values are forgotten, so the
    // watcher reads the pose (composedPose) after each take; MarkMoved lists it regardless
    // (its layer changed).
    void Watch() { ++mWatchers; }
    void Unwatch() {
        if (mWatchers > 0) --mWatchers;
    }
    void MarkMoved();
    ~Transform() override;

private:
    friend class Runtime;
    // A world value is kept only while its parent's is: an object with nothing kept has nothing
    // kept below it either, which is where forgetting stops.
    enum CachedBits : uint8_t { kMatrix = 1, kRotation = 2, kScale = 4, kPose = 8 };
    struct WorldCache {
        uint8_t has = 0;
        glm::mat4 matrix{1.0f};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1, 1, 1};
        ComposedPose pose;
    };
    void ForgetWorld();

    mutable WorldCache mWorld;
    Vec3 mLocalPosition{0, 0, 0};
    Quat mLocalRotation{1, 0, 0, 0};
    Vec3 mLocalScale{1, 1, 1};
    uint16_t mWatchers = 0;
    int32_t mMovedSlot = -1;  // index in the runtime's moved list while listed
};

}  // namespace platform
