// VRObjectiveDisplayController: the VR player's list of objectives: "find a key" three times,
// then "get out". The game-loop state shows it with each found-keys count.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "services/TelvoSingleton.h"
#include "world/hints/VRObjectiveDisplay.h"

class VRObjectiveDisplayController : public TelvoSingleton<VRObjectiveDisplayController> {
public:
    std::vector<platform::Ref<VRObjectiveDisplay>> _VRObjectives;
    std::string _FindKeyText = "I need to find a key";
    std::string _GetOutText = "I need to get out of this cabin";

    template <class V>
    void Fields(V& v) {
        TelvoSingleton::Fields(v);
        v("_VRObjectives", _VRObjectives);
        v("_FindKeyText", _FindKeyText);
        v("_GetOutText", _GetOutText);
    }

    void Awake() override;
    void Update() override;

    // Lines below keyAmount ticked, line keyAmount current, the rest blank; -1 hides all.
    void ShowObjectives(int keyAmount);
    void HideObjectives() { ShowObjectives(-1); }
};
