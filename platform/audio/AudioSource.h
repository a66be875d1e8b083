// AudioSource: state-only audio. It plays nothing; it records what a real mixer would be told
// (which clip, playing or not, loop, volume, 3D blend) so game code, tests and viewers can read
// it. Clips are named by id (an audio record's clip name); there is no sample data.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace platform {

class AudioSource : public Behaviour {
public:
    const std::string& clip() const { return mClip; }
    void SetClip(std::string clip) { mClip = std::move(clip); }

    // Play restarts the clip from its start; a source whose object is inactive or disabled
    // does not start (as a real source would stay silent).
    void Play();
    void Stop();
    bool isPlaying() const { return mPlaying; }
    // Seconds since Play; a non-looping clip with a known length stops at its end.
    float time() const { return mTime; }
    int playCount() const { return mPlayCount; }

    bool loop = false;
    float volume = 1.0f;
    float spatialBlend = 0.0f;  // 0: 2D, 1: fully 3D
    float pitch = 1.0f;
    bool playOnAwake = false;  // plays each time the source is enabled
    float clipLength = 0.0f;    // seconds; 0: unknown (plays until stopped)

    template <class V>
    void Fields(V& v) {
        Behaviour::Fields(v);
        v("clip", mClip);
        v("loop", loop);
        v("volume", volume);
        v("spatialBlend", spatialBlend);
        v("pitch", pitch);
        v("playOnAwake", playOnAwake);
        v("clipLength", clipLength);
    }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::string mClip;
    bool mPlaying = false;
    float mTime = 0;
    int mPlayCount = 0;
};

}  // namespace platform
