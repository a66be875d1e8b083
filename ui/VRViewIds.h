// View and widget identifiers of the VR side (TelvoUIManagerVR::ViewIds / ::WidgetIds).
// TestView01 and TestView02 are test views that the game never opens.
#pragma once

#include "platform/core/EnumNames.h"

enum class VRViewIds { TestView01 = 0, TestView02 = 1, ActorView = 2 };
enum class VRWidgetIds { TestWidget = 0 };

CABIN_ENUM_NAMES(VRViewIds, {VRViewIds::TestView01, "TestView01"}, {VRViewIds::TestView02, "TestView02"},
                 {VRViewIds::ActorView, "ActorView"});
CABIN_ENUM_NAMES(VRWidgetIds, {VRWidgetIds::TestWidget, "TestWidget"});
