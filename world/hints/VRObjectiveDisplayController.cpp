/*
 * Drives a list of objective lines from one number, the count of keys found. Awake starts with the
 * lines hidden, and ShowObjectives sets the whole list anew on a call, so counts may come in any
 * order.
 */
#include "world/hints/VRObjectiveDisplayController.h"

#include "platform/content/Registry.h"
#include "platform/input/Keyboard.h"

CABIN_REGISTER_COMPONENT(VRObjectiveDisplayController);

void VRObjectiveDisplayController::Awake() {
    TelvoSingleton::Awake();
    HideObjectives();
}

void VRObjectiveDisplayController::Update() {
    // A test aid on devices with a keyboard.
    for (int digit = 0; digit <= 4; ++digit) {
        const auto key = static_cast<platform::KeyCode>(static_cast<int>(platform::KeyCode::Alpha0) + digit);
        if (platform::Input::GetKeyDown(key)) {
            ShowObjectives(digit);
            return;
        }
    }
}

void VRObjectiveDisplayController::ShowObjectives(int keyAmount) {
    const int lines = static_cast<int>(_VRObjectives.size());
    for (int i = 0; i < lines; ++i) {
        VRObjectiveDisplay* line = _VRObjectives[static_cast<size_t>(i)].get();
        if (!line) continue;
        if (i < keyAmount) {
            line->Complete();
        } else if (i == keyAmount) {
            // With four lines, a count of 2 shows the key text on the third, and 3 shows the
            // way-out text on the last.
            line->Show(i == lines - 1 ? _GetOutText : _FindKeyText);
        } else {
            line->Hide("");
        }
    }
}
