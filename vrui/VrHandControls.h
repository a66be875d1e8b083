// VrHandControls: which raw controller buttons each VR action uses. Every button is read on the
// active controller. Users: walking, turning, grabbing, the torch and tool belt, movement
// switching and the tutorial panel.
#pragma once

#include <array>
#include <cstdint>

#include "platform/vr/VrTypes.h"

struct VrHandControls {
    static constexpr uint32_t MoveLeftButton = platform::LIndexTrigger | platform::RIndexTrigger;
    static constexpr uint32_t MoveRightButton = platform::LIndexTrigger | platform::RIndexTrigger;
    static constexpr uint32_t TurnLeftButton = platform::RThumbstickLeft;
    static constexpr uint32_t TurnRightButton = platform::RThumbstickRight;
    static constexpr uint32_t OpenMapButton = platform::ButtonNone;
    static constexpr uint32_t ToggleTorchButton = platform::ButtonNone;
    static constexpr std::array<uint32_t, 2> GrabButtons{platform::LHandTrigger, platform::RHandTrigger};
    static constexpr uint32_t SwitchControlsButton = platform::ButtonB | platform::ButtonY;
    static constexpr uint32_t InventoryButton = platform::ButtonA | platform::ButtonX;
    static constexpr uint32_t OpenMenuButton = platform::ButtonStart;

    // Held now / went down this frame, on the active controller. A map entry of no button is
    // never pressed.
    static bool Get(uint32_t buttons);
    static bool GetDown(uint32_t buttons);
};
