/*
 * Holds a table of available triggers paired with their remaining cooldown and projects part of it
 * onto a fixed row of buttons. SetAvailableTriggers decides what the table holds, and
 * SetActiveTriggers then picks the entries of one location, so it has to run again after the table
 * changes. A button click is raised as OnClickButton, whose first handler restarts the cooldown in
 * the table, while Update counts it down each frame.
 */
#include "director/GameLoopTriggerController.h"

#include <algorithm>
#include <cctype>

#include "data/TelvoDataHandler.h"
#include "triggers/TriggerData.h"
#include "director/MinimapTriggerButton.h"
#include "common/RestartManager.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

CABIN_REGISTER_COMPONENT(GameLoopTriggerController);

static std::string Lower(std::string text) {
    // The unsigned char parameter matters: tolower is undefined for negative char values other
    // than EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void GameLoopTriggerController::Awake() {
    // First in the click event's order: the table's delay is set before the trigger is sent.
    mUpdateDelay = OnClickButton.Add([this](const std::string& id, const std::string& icon) { UpdateDelay(id, icon); });
}

void GameLoopTriggerController::Start() {
    if (RestartManager* restart = RestartManager::Get()) mRestart = restart->OnRestart.Add([this] { ClearTable(); });
}

void GameLoopTriggerController::Update() {
    const float dt = platform::Time::deltaTime();
    // The last step can overshoot, for example 0.01 - 0.016 = -0.006, and the entry then stays
    // there. Treat zero or less as ready.
    for (auto& entry : mAvailable)
        if (entry.second > 0) entry.second -= dt;
}

void GameLoopTriggerController::SetAvailableTriggers(const std::vector<std::string>& triggerIds) {
    // Dropping absent ids first leaves the kept entries with their order and delay, and new ones
    // are appended at zero. A table of A (5 s) and B given the ids C, A becomes A (5 s), C (0), so
    // table order can differ from the list's.
    std::erase_if(mAvailable, [&](const auto& entry) {
        return std::find(triggerIds.begin(), triggerIds.end(), entry.first->Id()) == triggerIds.end();
    });
    for (const std::string& id : triggerIds) {
        // Tested against the growing table, so an id listed twice is added once.
        const bool held = std::any_of(mAvailable.begin(), mAvailable.end(), [&](const auto& e) { return e.first->Id() == id; });
        if (held) continue;
        // The handler reports an id it does not hold.
        if (auto record = TelvoDataHandler::GetDataById<TriggerData>(TelvoDataHandler::DataType::Trigger, id))
            mAvailable.emplace_back(std::move(record), 0.0f);
    }
}

void GameLoopTriggerController::SetActiveTriggers(const std::string& locationId) {
    platform::Log::Warning("TRIGGER CONTROLLER: Setting id" + locationId);
    // These pointers refer into mAvailable and hold only while the table is not resized, so they
    // must not outlive this call.
    std::vector<const std::pair<std::shared_ptr<TriggerData>, float>*> shown;
    if (!locationId.empty()) {
        const std::string location = Lower(locationId);
        for (const auto& entry : mAvailable)
            if (Lower(entry.first->LocationId) == location) shown.push_back(&entry);
    }
    // Unlike the location match above, this comparison is case-sensitive.
    const bool showInactiveText = locationId != cAnyLocation;
    platform::Ref<GameLoopTriggerController> self(this);
    for (size_t i = 0; i < _TriggerButtons.size(); ++i) {
        MinimapTriggerButton* button = _TriggerButtons[i].get();
        if (!button) continue;
        // With two matches and four buttons, the first two are set up and the last two hidden.
        // Matches beyond the last button are not shown.
        if (i >= shown.size()) {
            button->Hide(showInactiveText);
            continue;
        }
        const TriggerData& trigger = *shown[i]->first;
        // The button may outlive this controller, so its callback holds a Ref and tests it before
        // raising the event.
        button->SetUpButton(
            [self](const std::string& id, const std::string& icon) {
                if (self) self->OnClickButton.Invoke(id, icon);
            },
            trigger.Id(), _DescriptionPopup.get(), trigger.Name, trigger.Cooldown, shown[i]->second, trigger.Description,
            trigger.Icon);
        button->Show();
    }
}

void GameLoopTriggerController::UpdateDelay(const std::string& triggerId, const std::string&) {
    // Restarts the full cooldown, whatever was left. An id no longer in the table changes nothing.
    for (auto& entry : mAvailable)
        if (entry.first->Id() == triggerId) entry.second = entry.first->Cooldown;
}

std::vector<std::string> GameLoopTriggerController::AvailableTriggerIds() const {
    std::vector<std::string> ids;
    for (const auto& entry : mAvailable) ids.push_back(entry.first->Id());
    return ids;
}

float GameLoopTriggerController::RemainingDelay(const std::string& triggerId) const {
    for (const auto& entry : mAvailable)
        if (entry.first->Id() == triggerId) return entry.second;
    return 0;
}
