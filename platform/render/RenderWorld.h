// RenderWorld: the render state of one runtime (rt.Service<RenderWorld>()): scene fog, and the
// enabled cameras, renderers, lights, particle systems and animators. In LateFrame, once per frame, every
// renderer's isVisible is set: its bounds meet the view frustum of at least one enabled camera.
// Viewers (the scene stream) read the lists; arrivals() tells them something joined.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"

namespace platform {

class Animator;
class Camera;
class Light;
class ParticleSystem;
class Renderer;

struct FogSettings {
    bool enabled = false;
    Color color{0.5f, 0.5f, 0.5f, 1};
    float startDistance = 0;
    float endDistance = 300;
    float density = 0.01f;

    template <class V>
    void Fields(V& v) {
        v("enabled", enabled);
        v("color", color);
        v("startDistance", startDistance);
        v("endDistance", endDistance);
        v("density", density);
    }
};

class RenderWorld : public RuntimeService {
public:
    explicit RenderWorld(Runtime&) {}

    FogSettings fog;

    void LateFrame() override;
    // Visibility now (also done each frame in LateFrame).
    void UpdateVisibility();

    void Add(Camera& c) {
        mCameras.push_back(&c);
        ++mCameraList;
        ++mArrivals;
    }
    void Remove(Camera& c) {
        std::erase(mCameras, &c);
        ++mCameraList;
    }
    void Add(Renderer& r);
    void Remove(Renderer& r);
    void Add(Light& l) {
        mLights.push_back(&l);
        ++mArrivals;
    }
    void Remove(Light& l) { std::erase(mLights, &l); }
    void Add(ParticleSystem& p) {
        mParticles.push_back(&p);
        ++mArrivals;
    }
    void Remove(ParticleSystem& p) { std::erase(mParticles, &p); }
    void Add(Animator& a) {
        mAnimators.push_back(&a);
        ++mArrivals;
    }
    void Remove(Animator& a) { std::erase(mAnimators, &a); }
    const std::vector<Camera*>& cameras() const { return mCameras; }
    const std::vector<Renderer*>& renderers() const { return mRenderers; }
    const std::vector<Light*>& lights() const { return mLights; }
    const std::vector<ParticleSystem*>& particles() const { return mParticles; }
    const std::vector<Animator*>& animators() const { return mAnimators; }
    // Bumped whenever anything is added (enabled): what a viewer already knows stays known.
    uint64_t arrivals() const { return mArrivals; }

private:
    std::vector<Camera*> mCameras;
    std::vector<Renderer*> mRenderers;
    std::vector<Light*> mLights;
    std::vector<ParticleSystem*> mParticles;
    std::vector<Animator*> mAnimators;
    uint64_t mArrivals = 0;
    std::vector<Camera::View> mViews, mLastViews;  // this frame's and the last one's
    uint64_t mCameraList = 1;                        // bumped whenever a camera comes or goes
    uint64_t mLastCameraList = 0;                    // the list mLastViews are of
};

namespace RenderSettings {
FogSettings& Fog();
}

}  // namespace platform
