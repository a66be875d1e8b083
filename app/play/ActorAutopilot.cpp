#include "app/play/ActorAutopilot.h"

#include "platform/core/Runtime.h"
#include "platform/vr/VrDriver.h"
#include "platform/vr/VrService.h"

namespace cabin::play {

namespace {
constexpr double cReadingSeconds = 2.0;
constexpr double cDecideSeconds = 1.5;
}  // namespace

ActorAutopilot::ActorAutopilot(platform::Runtime& device) : Autopilot(device) {
    platform::Runtime::Scope scope(device);
    auto driver = std::make_unique<platform::ScriptedVrDriver>();
    driver->state.inputFocus = true;  // the headset is on the player's head
    device.Service<platform::VrService>().SetDriver(std::move(driver));
}

void ActorAutopilot::Act() {
    if (const auto* cont = mScreen.Find("Button", "/Warning/ContinueButton"); cont && cont->interactable) {
        if (SeenFor(cont->path, cReadingSeconds)) Tap(cont->path, "\"I understand\" on the warning");
        return;
    }
    if (const auto* skip = mScreen.ButtonLabelled("Skip")) {
        if (SeenFor(skip->path, cDecideSeconds)) Tap(skip->path, "\"Skip\" on the replay question");
        return;
    }
    const auto* name = mScreen.Find("Text", "RoomNamePaper/Note/RoomName");
    const std::string seen = name && !name->text.empty() ? name->text : std::string();
    if (seen != mSpoken) {
        mSpoken = seen;
        if (!seen.empty()) Say("reads out the room name \"" + seen + "\"");
    }
}

}  // namespace cabin::play
