/*
 * Keeps an object's pose relative to its parent and derives world values by walking up the parent
 * chain, keeping each result until something above or here changes. Reading a world value fills
 * the same kind of value in every ancestor, so forgetting can walk down and stop at the first
 * object that keeps nothing. World setters convert into the parent's space and store only local
 * values. The hierarchy calls move owning pointers between child lists and the scene's root list,
 * and reparenting captures the world pose before it unlinks anything.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

namespace platform {

Transform* Transform::parent() const {
    GameObject* p = gameObject().mParent;
    return p ? &p->transform() : nullptr;
}

// A slot of 0 or more means the runtime still lists this transform, so it is taken off before the
// object goes away.
Transform::~Transform() {
    if (mMovedSlot >= 0) gameObject().runtime().ForgetMovedTransform(this);
}

// The slot test keeps a watched transform listed once, however often it changes between two takes.
void Transform::MarkMoved() {
    if (mWatchers && mMovedSlot < 0) gameObject().runtime().NoteMovedTransform(this);
}

// Clears all four kinds at once, then recurses through PoseChanged, which skips any child that
// keeps nothing.
void Transform::ForgetWorld() {
    mWorld.has = 0;
    MarkMoved();
    for (auto& child : gameObject().mChildren) child->transform().PoseChanged();
}

glm::mat4 Transform::localToWorldMatrix() const {
    WorldCache& w = mWorld;
    if (!(w.has & kMatrix)) {
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), mLocalPosition) * glm::mat4_cast(mLocalRotation) *
                                glm::scale(glm::mat4(1.0f), mLocalScale);
        const Transform* p = parent();
        w.matrix = p ? p->localToWorldMatrix() * local : local;
        w.has |= kMatrix;
    }
    return w.matrix;
}

// Fills only the parent's matrix, not a value here. Own rotation and scale play no part in where
// the origin lies.
Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(mLocalPosition) : mLocalPosition;
}

Quat Transform::rotation() const {
    WorldCache& w = mWorld;
    if (!(w.has & kRotation)) {
        const Transform* p = parent();
        w.rotation = p ? glm::normalize(p->rotation() * mLocalRotation) : mLocalRotation;
        w.has |= kRotation;
    }
    return w.rotation;
}

// A product per component that ignores rotation: 3 under a parent of 2 gives 6.
Vec3 Transform::lossyScale() const {
    WorldCache& w = mWorld;
    if (!(w.has & kScale)) {
        const Transform* p = parent();
        w.scale = p ? p->lossyScale() * mLocalScale : mLocalScale;
        w.has |= kScale;
    }
    return w.scale;
}

const Transform::ComposedPose& Transform::composedPose() const {
    WorldCache& w = mWorld;
    if (!(w.has & kPose)) {
        if (const Transform* p = parent()) {
            const ComposedPose& above = p->composedPose();
            // Scale first, then rotation, then offset: local x 3 under an unrotated parent at x 1
            // with scale 2 lands at 7.
            w.pose.position = above.position + above.rotation * (above.scale * mLocalPosition);
            w.pose.rotation = above.rotation * mLocalRotation;
            w.pose.scale = above.scale * mLocalScale;
        } else {
            w.pose = {mLocalPosition, mLocalRotation, mLocalScale};
        }
        w.has |= kPose;
    }
    return w.pose;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    return Vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    return Vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(world, 1.0f));
}

// Undoes the parent's whole matrix: world x 14 under an unrotated parent at x 10 with scale 2 is
// stored as 2.
void Transform::SetPosition(const Vec3& world) {
    const Transform* p = parent();
    mLocalPosition = p ? p->InverseTransformPoint(world) : world;
    PoseChanged();
}

void Transform::SetRotation(const Quat& world) {
    const Transform* p = parent();
    mLocalRotation = glm::normalize(p ? glm::inverse(p->rotation()) * world : world);
    PoseChanged();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
    const Vec3 dir = worldPoint - position();
    // A point this close gives no usable direction, so the rotation stays as it was.
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(Math::LookRotation(dir, up));
}

int Transform::childCount() const { return static_cast<int>(gameObject().mChildren.size()); }

Transform* Transform::GetChild(int index) const {
    auto& children = gameObject().mChildren;
    if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
    return &children[static_cast<size_t>(index)]->transform();
}

// Takes the first child matching each part and never backtracks: with two children "A", only the
// first is searched for "B". An empty path returns this transform, and "A/" finds the same as "A".
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto& child : at->gameObject().mChildren)
            if (child->name() == part) {
                next = &child->transform();
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

int Transform::GetSiblingIndex() const {
    GameObject& go = gameObject();
    if (go.mParent) {
        auto& s = go.mParent->mChildren;
        for (size_t i = 0; i < s.size(); ++i)
            if (s[i].get() == &go) return static_cast<int>(i);
    } else if (go.mScene) {
        auto& s = go.mScene->Roots();
        for (size_t i = 0; i < s.size(); ++i)
            if (s[i].get() == &go) return static_cast<int>(i);
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject& go = gameObject();
    auto* list = go.mParent ? &go.mParent->mChildren : (go.mScene ? &go.mScene->Roots() : nullptr);
    if (!list) return;
    const int from = GetSiblingIndex();
    // The index is the place in the finished list: moving A to 2 in A, B, C leaves B, C after the
    // erase, and inserting at 2 gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
    // Ownership is taken out first, as erasing a filled slot would destroy the object.
    auto owned = std::move((*list)[static_cast<size_t>(from)]);
    list->erase(list->begin() + from);
    list->insert(list->begin() + index, std::move(owned));
    // Each root stores its own slot, so reordering the roots means renumbering them.
    if (!go.mParent)
        for (size_t i = 0; i < list->size(); ++i) (*list)[i]->mRootSlot = static_cast<int32_t>(i);
}

// Relies on the clamp in SetSiblingIndex to turn the huge index into the last one.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Counts a transform as its own child, which also lets SetParent refuse parenting an object to
// itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &other) return true;
    return false;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent()) t = t->parent();
    return const_cast<Transform*>(t);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject& go = gameObject();
    if (newParent && newParent->IsChildOf(*this)) {
        Log::Error("Cannot parent '" + go.name() + "' under its own descendant '" +
                   newParent->gameObject().name() + "'.");
        return;
    }
    if (newParent == parent()) return;
    // Read while the old parent is still linked, since all three derive from its chain.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();

    std::unique_ptr<GameObject> owned;
    if (go.mParent) {
        auto& s = go.mParent->mChildren;
        auto it = std::find_if(s.begin(), s.end(), [&](auto& p) { return p.get() == &go; });
        owned = std::move(*it);
        s.erase(it);
    } else if (go.mScene) {
        owned = go.mScene->TakeRoot(&go);
    }
    if (!owned) return;  // detached objects are placed by their builder

    Runtime::Scope scope(go.runtime());
    // The reads above left world values here that belong to the old parent. With
    // worldPositionStays false nothing later in this function would forget them.
    PoseChanged();
    if (newParent) {
        GameObject& p = newParent->gameObject();
        go.mParent = &p;
        p.mChildren.push_back(std::move(owned));
        go.SetSceneRecursive(p.mScene, p.mAttached);
    } else {
        Scene* scene = go.mScene;
        go.mParent = nullptr;
        scene->PushRoot(std::move(owned));
    }
    // Needs the new parent linked already, because the setters convert through parent().
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // World scale 6 under a parent of 2 becomes local 3. A zero parent component can't be
        // divided by, so the world value is stored as it is.
        const Vec3 ps = newParent ? newParent->lossyScale() : Vec3{1, 1, 1};
        mLocalScale = Vec3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                           ps.z != 0 ? worldScale.z / ps.z : worldScale.z);
        PoseChanged();
    }
    // A root has no parent to switch it off, so it is refreshed as if under an active one.
    go.RefreshActivation(go.mParent ? go.mParent->mActiveInHierarchy : true);
}

}  // namespace platform
