// ParticleSystem: state only — playing or not, and the emission rate over time.
#pragma once

#include "platform/core/Component.h"

namespace platform {

class ParticleSystem : public Behaviour {
public:
    void Play() { mPlaying = true; ++mPlayCount; }
    void Stop() { mPlaying = false; }
    bool isPlaying() const { return mPlaying && isActiveAndEnabled(); }
    int playCount() const { return mPlayCount; }

    float rateOverTime = 10.0f;  // particles per second
    bool playOnAwake = false;
    bool loop = true;

    template <class V>
    void Fields(V& v) {
        Behaviour::Fields(v);
        v("rateOverTime", rateOverTime);
        v("playOnAwake", playOnAwake);
        v("loop", loop);
    }
    void OnEnable() override;
    void OnDisable() override;

private:
    bool mPlaying = false;
    int mPlayCount = 0;
};

}  // namespace platform
