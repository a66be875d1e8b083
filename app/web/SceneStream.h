// SceneStream: the render state a device's runtime keeps, as messages a browser page draws
// from. A snapshot names everything (renderers with their boxes and materials, lights, cameras,
// particle systems, fog, the VR player's head, hands and held items as this device places them);
// each frame after it says only what changed. It reads and never decides: nothing here moves,
// lights or hides anything. Values go out in the engine's own axes (left-handed, +Z forward);
// web/common/stream.js turns them into the page's. The message format is written down in
// web/common/README.md.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Object.h"

namespace platform {
class Component;
class Runtime;
class Transform;
}  // namespace platform

namespace cabin::web {

class SceneStream {
public:
    SceneStream();
    ~SceneStream();

    // Everything the device's render state holds now: {"t":"scene", ...}.
    std::string Snapshot(platform::Runtime& device);
    // What changed since the last message ({"t":"sceneDiff", ...}); empty when nothing did.
    std::string Frame(platform::Runtime& device);
    uint64_t seq() const { return mSeq; }
    size_t tracked() const { return mEntries.size(); }

    enum class Kind : uint8_t { Renderer, Light, Camera, Particles, Part, Animator };
    struct Entry;

private:
    std::string Encode(platform::Runtime& device, bool all);
    void Track(platform::Runtime& device);
    void TrackParts(platform::Runtime& device);
    Entry& Add(Kind kind, platform::Component* source, std::string name);

    std::vector<std::unique_ptr<Entry>> mEntries;
    std::unordered_map<const void*, Entry*> mBySource;
    std::vector<uint32_t> mGone;  // ids that went since the last message
    uint32_t mNextId = 1;
    uint64_t mSeq = 0;
    uint64_t mArrivals = ~uint64_t{0};
    size_t mSceneShape = ~size_t{0};
    std::vector<int32_t> mFog;
};

}  // namespace cabin::web
