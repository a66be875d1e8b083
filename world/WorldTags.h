// Tags and physics layers the cabin's pieces compare, shared by the world folders.
#pragma once

namespace WorldTags {
inline constexpr const char* Player = "Player";      // the VR player's body
inline constexpr const char* VrHands = "VR_HANDS";   // the VR player's hands
inline constexpr const char* VrObject = "VR_OBJECT"; // grabbable objects
}  // namespace WorldTags

namespace WorldLayers {
inline constexpr int Lifts = 8;
inline constexpr int Rooms = 9;
inline constexpr int Interactable = 13;
inline constexpr int Hands = 14;
inline constexpr int Torch = 16;
}  // namespace WorldLayers
