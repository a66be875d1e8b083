// What a collision message carries: the other collider, its rigid body and the contact points
// of this physics step. Normals are the other collider's surface normal at the contact,
// pointing towards the receiving object.
#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};
    float separation = 0;  // negative when penetrating
};

struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the other collider's body (nullptr: static)
    std::vector<ContactPoint> contacts;
    Vec3 relativeVelocity{0, 0, 0};  // the other body's velocity minus the receiver's

    GameObject* gameObject() const;
    Transform* transform() const;
    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

}  // namespace platform
