// What the tutorial steps share: the VR view and moving the tutorial on.
#pragma once

#include "tutorial/TutorialState.h"

class ActorView;

namespace tutorial_steps {
ActorView* View();
void GoTo(TutorialState state);
}  // namespace tutorial_steps
