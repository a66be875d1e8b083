/*
 * Models playback as plain state: Play starts a clock, Update advances it by frame time and pitch,
 * and a clip of known length wraps or ends.
 */
#include "platform/audio/AudioSource.h"

#include "platform/content/Registry.h"
#include "platform/core/Time.h"

CABIN_REGISTER_COMPONENT_AS(platform::AudioSource, "AudioSource");

namespace platform {

void AudioSource::Play() {
    if (!isActiveAndEnabled()) return;
    mPlaying = true;
    mTime = 0;
    ++mPlayCount;
}

void AudioSource::Stop() {
    mPlaying = false;
    mTime = 0;
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

// Keeps the time reached, unlike Stop.
void AudioSource::OnDisable() { mPlaying = false; }

void AudioSource::Update() {
    if (!mPlaying) return;
    mTime += Time::deltaTime() * pitch;
    if (clipLength > 0 && mTime >= clipLength) {
        // Subtracting whole lengths keeps the overshoot: 2.5 in a 1.0 second loop becomes 0.5.
        if (loop) {
            while (mTime >= clipLength) mTime -= clipLength;
        } else {
            mPlaying = false;
            mTime = 0;
        }
    }
}

}  // namespace platform
