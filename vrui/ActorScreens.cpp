// Registrations of the VR view and its screens.
#include "platform/content/Registry.h"
#include "vrui/ActorView.h"
#include "vrui/Actor_GameLoopScreen.h"
#include "vrui/Actor_HowToPlayScreen.h"
#include "vrui/Actor_SimpleScreens.h"

// Registers the view class and the eight screen classes as components, one macro use per class; a
// further screen needs its own registration, here or in its own source file as with ActorMenu.
CABIN_REGISTER_COMPONENT(ActorView);
CABIN_REGISTER_COMPONENT(Actor_MainMenuScreen);
CABIN_REGISTER_COMPONENT(Actor_HowToPlayScreen);
CABIN_REGISTER_COMPONENT(Actor_RoomNameScreen);
CABIN_REGISTER_COMPONENT(Actor_GameLoopScreen);
CABIN_REGISTER_COMPONENT(Actor_SkipTutorialScreen);
CABIN_REGISTER_COMPONENT(Actor_InformationScreen);
CABIN_REGISTER_COMPONENT(Actor_EndScreen);
CABIN_REGISTER_COMPONENT(Actor_WarningScreen);
