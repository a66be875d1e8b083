/*
 * Waits out the logo's length in a routine started by Start, then reports the end of the intro.
 */
#include "services/CompanyLogoAnimation.h"

#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "services/TelvoSceneManager.h"

CABIN_REGISTER_COMPONENT(CompanyLogoAnimation);

void CompanyLogoAnimation::Start() { StartRoutine(Play()); }

platform::Routine CompanyLogoAnimation::Play() {
    co_await platform::Seconds(_AnimationLength);
    // Looked up only after the wait, so the manager need not exist when the logo starts.
    if (TelvoSceneManager* scenes = TelvoSceneManager::Get()) {
        scenes->IntroAnimFinished();
    } else {
        platform::Log::Warning("CompanyLogoAnimation: no TelvoSceneManager to tell that the intro has ended.");
    }
}
