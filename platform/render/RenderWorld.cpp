/*
 * Decides once per frame which renderers some enabled camera can see, and holds the enable and
 * disable hooks that fill RenderWorld's lists. UpdateVisibility takes a View of each camera, then
 * tests each renderer's world box against them. Answers are cached in the renderer as one bit per
 * camera, and a bit is reused only while the camera list, that camera's view and the box are all
 * unchanged.
 */
#include "platform/render/RenderWorld.h"

#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"

CABIN_REGISTER_COMPONENT_AS(platform::Light, "Light");
CABIN_REGISTER_COMPONENT_AS(platform::Camera, "Camera");
CABIN_REGISTER_COMPONENT_AS(platform::Renderer, "Renderer");
CABIN_REGISTER_COMPONENT_AS(platform::MeshRenderer, "MeshRenderer");

namespace platform {

void RenderWorld::Remove(Renderer& r) {
    std::erase(mRenderers, &r);
    // UpdateVisibility no longer reaches this renderer, so the flag would otherwise stay at its
    // last value.
    r.mVisible = false;
}

void RenderWorld::LateFrame() { UpdateVisibility(); }

void RenderWorld::Add(Renderer& r) {
    mRenderers.push_back(&r);
    // Cameras may have moved while the renderer was off the list, and the update compares only
    // with the previous pass, so old bits can't be kept.
    r.mKnown = 0;
    ++mArrivals;
}

void RenderWorld::UpdateVisibility() {
    std::swap(mViews, mLastViews);
    mViews.clear();
    for (Camera* c : mCameras) mViews.push_back(c->CurrentView());
    // Cameras that moved since the last frame: what they saw is looked at again.
    uint64_t still = 0;
    // An equal list number means the same cameras in the same order, so index i is the same camera
    // in both vectors and mLastViews is long enough.
    if (mLastCameraList == mCameraList)
        for (size_t i = 0; i < mViews.size() && i < 64; ++i)
            if (mViews[i] == mLastViews[i]) still |= uint64_t{1} << i;
    mLastCameraList = mCameraList;
    for (Renderer* r : mRenderers) {
        const Bounds b = r->bounds();
        if (r->mCamerasSeen != mCameraList || b.center != r->mSeenBounds.center || b.extents != r->mSeenBounds.extents) {
            r->mKnown = 0;
            r->mCamerasSeen = mCameraList;
            r->mSeenBounds = b;
        }
        // Done before the loop, which stops at the first camera that sees the box: bits of moved
        // cameras further on must be dropped too.
        r->mKnown &= still;
        bool seen = false;
        for (size_t i = 0; i < mViews.size() && !seen; ++i) {
            // Cameras from index 64 on get bit 0, which is never known, so they are tested afresh
            // each time.
            const uint64_t bit = i < 64 ? uint64_t{1} << i : 0;
            if (r->mKnown & bit) {
                seen = (r->mSeen & bit) != 0;
                continue;
            }
            seen = mViews[i].Sees(b);
            r->mKnown |= bit;
            r->mSeen = seen ? r->mSeen | bit : r->mSeen & ~bit;
        }
        r->mVisible = seen;
    }
}

// Needs a current runtime; the reference is to the live fog, so writes through it take effect
// directly.
FogSettings& RenderSettings::Fog() { return Runtime::Current()->Service<RenderWorld>().fog; }

Camera::View Camera::CurrentView() const {
    const Transform& t = transform();
    // Half-height of the view at depth 1: 60 degrees gives tan 30 = 0.577, and an aspect of 16/9
    // makes tanX about 1.026.
    const float tanY = std::tan(fieldOfView * 0.5f * Math::Deg2Rad);
    return {glm::inverse(t.rotation()), t.position(), tanY * aspect, tanY, nearClipPlane, farClipPlane};
}

bool Camera::View::Sees(const Bounds& b) const {
    // Planes in camera space, tested against the box's corners moved into camera space.
    const Vec3 lo = b.min(), hi = b.max();
    Vec3 corners[8];
    for (int i = 0; i < 8; ++i) {
        // Bits of i pick the corner: i = 5 takes hi.x, lo.y, hi.z.
        const Vec3 w((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        corners[i] = inverseRotation * (w - origin);
    }
    // For each plane, if every corner is outside, the box is not seen.
    auto allOutside = [&](auto outside) {
        for (const Vec3& c : corners)
            if (!outside(c)) return false;
        return true;
    };
    // Camera space looks along +z. A true result means that no single plane has all eight corners
    // outside it.
    if (allOutside([&](const Vec3& c) { return c.z < nearClip; })) return false;
    if (allOutside([&](const Vec3& c) { return c.z > farClip; })) return false;
    if (allOutside([&](const Vec3& c) { return c.x > c.z * tanX; })) return false;
    if (allOutside([&](const Vec3& c) { return c.x < -c.z * tanX; })) return false;
    if (allOutside([&](const Vec3& c) { return c.y > c.z * tanY; })) return false;
    if (allOutside([&](const Vec3& c) { return c.y < -c.z * tanY; })) return false;
    return true;
}

void Camera::OnEnable() { runtime().Service<RenderWorld>().Add(*this); }
void Camera::OnDisable() {
    if (auto* w = runtime().FindService<RenderWorld>()) w->Remove(*this);
}

Bounds Renderer::bounds() const {
    const Transform& t = transform();
    // Mirrored (negative) scales must not yield negative extents.
    const Vec3 scale = glm::abs(t.lossyScale());
    const Vec3 e = localBounds.extents * scale;
    const glm::mat3 r = glm::mat3_cast(t.rotation());
    Vec3 world{0};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) world[i] += std::abs(r[j][i]) * e[j];
    return Bounds{t.TransformPoint(localBounds.center), world};
}

void Light::OnEnable() { runtime().Service<RenderWorld>().Add(*this); }
void Light::OnDisable() {
    if (auto* w = runtime().FindService<RenderWorld>()) w->Remove(*this);
}

// isVisible() stays false after enabling until the next UpdateVisibility.
void Renderer::OnEnable() { runtime().Service<RenderWorld>().Add(*this); }
void Renderer::OnDisable() {
    if (auto* w = runtime().FindService<RenderWorld>()) w->Remove(*this);
}

}  // namespace platform
