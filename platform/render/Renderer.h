// Renderer: something drawn, with its local bounds and its own material. isVisible is set once
// per frame by the render world (true when an enabled camera sees the world bounds).
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/render/Bounds.h"
#include "platform/render/Material.h"

namespace platform {

class Renderer : public Behaviour {
public:
    Bounds localBounds{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
    Material material;

    // World-space box around localBounds.
    Bounds bounds() const;
    bool isVisible() const { return mVisible; }

    template <class V>
    void Fields(V& v) {
        Behaviour::Fields(v);
        v("localBounds", localBounds);
        v("material", material);
    }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderWorld;
    bool mVisible = false;
    // What each camera saw of these bounds, kept while neither moves (bit i: camera i).
    Bounds mSeenBounds;
    uint64_t mKnown = 0, mSeen = 0;
    uint64_t mCamerasSeen = 0;  // the camera list these bits are about
};

// A renderer of a mesh; the same state (a name for content that says which kind).
class MeshRenderer : public Renderer {};

}  // namespace platform
