// Tags: object tags shared by several parts of the game.
#pragma once

class Tags {
public:
    static constexpr const char* Player = "Player";      // the VR player's body
    static constexpr const char* VrHands = "VR_HANDS";   // the VR player's hands
    static constexpr const char* VrObject = "VR_OBJECT";  // grabbable objects
};
