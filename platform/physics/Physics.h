// Physics: the current runtime's physics world as free functions, for game code.
#pragma once

#include <vector>

#include "platform/physics/PhysicsWorld.h"

namespace platform::Physics {

// The reference belongs to the runtime that is current at the call; don't keep it across a change
// of runtime.
PhysicsWorld& World();

// The defaults put no limit on distance or layers and leave triggers to the global setting.
bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = PhysicsWorld::kInfinity,
             int layerMask = PhysicsWorld::kAllLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = PhysicsWorld::kInfinity,
             int layerMask = PhysicsWorld::kAllLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                   float maxDistance = PhysicsWorld::kInfinity,
                                   int layerMask = PhysicsWorld::kAllLayers,
                                   QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                float maxDistance = PhysicsWorld::kInfinity, int layerMask = PhysicsWorld::kAllLayers,
                QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
bool CheckSphere(const Vec3& center, float radius, int layerMask = PhysicsWorld::kAllLayers,
                 QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, int layerMask = PhysicsWorld::kAllLayers,
                                     QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
// Both colliders must be registered, or the call logs a warning and changes nothing. The setting
// is tied to the ids given at registration, so it has to be made again after a collider is
// disabled and enabled.
void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
// Works both ways round for layers 0 to 31; other values log an error and change nothing.
void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
bool GetIgnoreLayerCollision(int layerA, int layerB);
void SyncTransforms();
Vec3 gravity();
// Reaches existing bodies at once, except those that don't use gravity.
void SetGravity(const Vec3& g);

}  // namespace platform::Physics
