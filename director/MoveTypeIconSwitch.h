// MoveTypeIconSwitch: when the VR player switches how they move, the icon of the new way shows
// and fades out again over 0.8 seconds.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/Image.h"

class MoveTypeIconSwitch : public platform::Behaviour {
public:
    // Each icon's object is named after its movement system.
    std::vector<platform::Ref<platform::Image>> _moveTypeIcons;
    static constexpr float cFadeSeconds = 0.8f;

    template <class V>
    void Fields(V& v) {
        v("_moveTypeIcons", _moveTypeIcons);
    }

    void Start() override;
    void Update() override;
    void OnMovementSwitched(const std::string& mode);

private:
    platform::Subscription mSwitched;
};
