/*
 * Clears a transform's children and turns a transform on the horizontal plane. Both clearing
 * methods first collect the children with ChildObjects and then destroy them, differing only in
 * when the objects go. Both LookAtY methods pass a direction to FaceHorizontally, differing only
 * in its sign.
 */
#include "util/TransformExtentions.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace {

// Weak handles, so a child that another child's teardown already took is skipped.
std::vector<platform::Ref<platform::GameObject>> ChildObjects(const platform::Transform& transform) {
    std::vector<platform::Ref<platform::GameObject>> children;
    // Collecting everything first means no child index is in use while children are being
    // destroyed.
    for (int i = 0; i < transform.childCount(); ++i) children.emplace_back(&transform.GetChild(i)->gameObject());
    return children;
}

void FaceHorizontally(platform::Transform& transform, platform::Vec3 direction) {
    direction.y = 0;
    // Tested after y is dropped: (0, 5, 0) has become zero length here and cannot define a facing.
    if (glm::length(direction) < 1e-6f) return;
    transform.SetRotation(platform::Math::LookRotation(direction));
}

}  // namespace

platform::Transform& TransformExtentions::ClearChildObjects(platform::Transform& transform) {
    for (auto& child : ChildObjects(transform))
        if (child) platform::Object::Destroy(child.get());
    return transform;
}

platform::Transform& TransformExtentions::ClearChildObjectsImmidiate(platform::Transform& transform) {
    for (auto& child : ChildObjects(transform))
        if (child) platform::Object::DestroyImmediate(child.get());
    return transform;
}

void TransformExtentions::LookAtY(platform::Transform& transform, const platform::Vec3& point) {
    FaceHorizontally(transform, point - transform.position());
}

void TransformExtentions::LookAtY_Inverse(platform::Transform& transform, const platform::Vec3& point) {
    FaceHorizontally(transform, transform.position() - point);
}
