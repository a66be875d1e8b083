// KeyAudioController: plays a sound for each found-keys count that has a cue.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

class KeyAudioController : public platform::Behaviour {
public:
    struct KeyAudioCue {
        // Compared with the found-keys count itself, so 1 plays when the count is 1; it is not a
        // position in the list.
        int KeyIndex = 0;
        std::string AudioId;
        template <class V>
        void Fields(V& v) {
            v("KeyIndex", KeyIndex);
            v("AudioId", AudioId);
        }
    };

    std::vector<KeyAudioCue> _KeyAudioCues;

    template <class V>
    void Fields(V& v) {
        Behaviour::Fields(v);
        v("_KeyAudioCues", _KeyAudioCues);
    }

    void Awake() override;

private:
    void PlayCue(int count);

    // Kept as a member because the callback captures this and must not outlive the component.
    platform::Subscription mCollected;
};
