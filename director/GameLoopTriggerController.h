// GameLoopTriggerController: the triggers the Director may fire now, each with what is left of
// its cooldown, and the console's buttons for the location of the main camera. The table keeps
// a trigger's delay while it stays available from one act to the next, and forgets it when it
// leaves the list or the game restarts.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "director/MinimapTriggerButton.h"
#include "director/MinimapTriggerDescriptionPopup.h"

class TriggerData;

class GameLoopTriggerController : public platform::Behaviour {
public:
    std::vector<platform::Ref<MinimapTriggerButton>> _TriggerButtons;
    platform::Ref<MinimapTriggerDescriptionPopup> _DescriptionPopup;

    // The trigger id and the icon of a fired button.
    platform::Event<const std::string&, const std::string&> OnClickButton;

    // Empty buttons of this location are not shown at all (rather than shown locked).
    static constexpr const char* cAnyLocation = "Cabin_Any";

    template <class V>
    void Fields(V& v) {
        v("_TriggerButtons", _TriggerButtons);
        v("_DescriptionPopup", _DescriptionPopup);
    }

    void Awake() override;
    void Start() override;
    void Update() override;

    void SetAvailableTriggers(const std::vector<std::string>& triggerIds);
    void SetActiveTriggers(const std::string& locationId);
    void UpdateDelay(const std::string& triggerId, const std::string& icon);

    // The available triggers' ids in table order, and one's remaining delay (0 when absent).
    std::vector<std::string> AvailableTriggerIds() const;
    float RemainingDelay(const std::string& triggerId) const;

private:
    void ClearTable() { mAvailable.clear(); }

    std::vector<std::pair<std::shared_ptr<TriggerData>, float>> mAvailable;
    platform::Subscription mUpdateDelay, mRestart;
};
