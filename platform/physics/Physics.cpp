/*
 * Forwards each call to the physics world of the current runtime, looked up afresh every time.
 * Nothing is cached here, so when the current runtime changes, the next call goes to the new
 * runtime's world. Results, filtering and error handling are those of the world's own methods.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Runtime.h"

namespace platform::Physics {

// A current runtime must exist, because the pointer is dereferenced directly.
PhysicsWorld& World() { return Runtime::Current()->Service<PhysicsWorld>(); }

bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask, QueryTriggerInteraction q) {
    // The null hit pointer marks a query that wants only a yes or no.
    return World().Raycast(origin, direction, nullptr, maxDistance, layerMask, q);
}
bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, int layerMask,
             QueryTriggerInteraction q) {
    // The hit is passed by address, so this overload and the one above share one world method.
    return World().Raycast(origin, direction, &hit, maxDistance, layerMask, q);
}
std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                                   QueryTriggerInteraction q) {
    return World().RaycastAll(origin, direction, maxDistance, layerMask, q);
}
bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit, float maxDistance,
                int layerMask, QueryTriggerInteraction q) {
    return World().SphereCast(origin, radius, direction, &hit, maxDistance, layerMask, q);
}
bool CheckSphere(const Vec3& center, float radius, int layerMask, QueryTriggerInteraction q) {
    return World().CheckSphere(center, radius, layerMask, q);
}
std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, int layerMask, QueryTriggerInteraction q) {
    return World().OverlapSphere(center, radius, layerMask, q);
}
void IgnoreCollision(Collider& a, Collider& b, bool ignore) { World().IgnoreCollision(a, b, ignore); }
void IgnoreLayerCollision(int layerA, int layerB, bool ignore) { World().IgnoreLayerCollision(layerA, layerB, ignore); }
bool GetIgnoreLayerCollision(int layerA, int layerB) { return World().GetIgnoreLayerCollision(layerA, layerB); }
// Lets game code bring Bullet up to date between steps, after moving transforms or changing
// colliders.
void SyncTransforms() { World().SyncTransforms(); }
Vec3 gravity() { return World().gravity(); }
void SetGravity(const Vec3& g) { World().SetGravity(g); }

}  // namespace platform::Physics
