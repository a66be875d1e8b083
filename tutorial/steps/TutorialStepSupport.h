// What the tutorial steps share: the VR view and moving the tutorial on.
#pragma once

#include "tutorial/TutorialState.h"

class ActorView;

namespace tutorial_steps {
ActorView* View();
void GoTo(TutorialState state);
// The step the tutorial is at; None without one.
TutorialState Current();
}  // namespace tutorial_steps
