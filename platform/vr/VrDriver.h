// VrDriver: the source of the headset's input. Once per frame, in the input phase, the VR
// service asks it for the head and hand poses, the buttons held and the keyboard keys held.
#pragma once

#include "platform/vr/VrTypes.h"

namespace platform {

class VrDriver {
public:
    virtual ~VrDriver() = default;
    // time: the runtime's unscaled seconds since start. Fill what changed; the rest keeps
    // last frame's values.
    virtual void Poll(double time, VrFrameInput& frame) = 0;
};

// Driven by code: tests set poses and buttons between frames.
class ScriptedVrDriver : public VrDriver {
public:
    void Poll(double time, VrFrameInput& frame) override { frame = state; }
    void Press(uint32_t buttons) { state.buttons |= buttons; }
    void Release(uint32_t buttons) { state.buttons &= ~buttons; }
    void SetKeys(std::vector<KeyCode> keys) { state.keys = std::move(keys); }

    VrFrameInput state;
};

}  // namespace platform
