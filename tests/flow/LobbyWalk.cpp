/*
 * Walks two test devices, the Actor and the Director, from their opening screens into one shared
 * room. Each step waits by running frames through the fixture's TwoDevices until a widget or state
 * appears, and returns a gtest AssertionResult. A composite step stops at the first failure and
 * passes its message up. The Actor must go first, because the Director types the room name read
 * off the Actor's paper. The expected message texts come from the game's own prefab JSON, so a
 * test compares against configured copy.
 */
#include "flow/LobbyWalk.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "app/play/ScreenReader.h"
#include "platform/ui/UiInput.h"

namespace flow_test {

using platform::UiInputResult;

// Searches depth first, a node's own components before its children's, and keeps the first match.
// Parsing throws if the file can't be opened; an unknown type gives a null value, so callers must
// expect one.
static nlohmann::json ComponentOf(const std::string& file, const std::string& type) {
    std::ifstream in(testing_support::GameContent() / file);
    nlohmann::json doc = nlohmann::json::parse(in);
    nlohmann::json found;
    // A std::function rather than auto, because the lambda calls itself by name.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
        for (const auto& c : o.value("components", nlohmann::json::array()))
            if (c.value("type", "") == type && found.is_null()) found = c;
        for (const auto& child : o.value("children", nlohmann::json::array())) walk(child);
    };
    walk(doc);
    return found;
}

const std::map<std::string, std::string>& JoinRoomMessages() {
    static const std::map<std::string, std::string> messages = [] {
        std::map<std::string, std::string> out;
        auto screen = ComponentOf("Prefabs/UI/DirectorView/JoinRoom.json", "JoinRoomScreen");
        // at() throws if the component or a field is missing, so a changed prefab fails here
        // instead of giving an empty map. A repeated messageType keeps its last copy.
        for (const auto& m : screen.at("_JoinRoomMessages")) out[m.at("messageType")] = m.at("messageCopy");
        return out;
    }();
    return messages;
}

const std::map<std::string, std::string>& ActorMessages() {
    static const std::map<std::string, std::string> messages = [] {
        std::map<std::string, std::string> out;
        auto screen = ComponentOf("Prefabs/UI/VR/ActorView.json", "Actor_GameLoopScreen");
        // Fields that aren't strings are skipped. A null component has no items, so it gives an
        // empty map.
        for (const auto& [key, value] : screen.items())
            if (value.is_string()) out[key] = value;
        return out;
    }();
    return messages;
}

std::string Lower(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

::testing::AssertionResult Lobby::TapStory(Device& director, const std::string& title) {
    auto scope = director.Enter();
    cabin::play::ScreenReader screen;
    screen.Look(*director.rt);
    for (const auto& w : screen.widgets()) {
        if (!w.visible || w.kind != "Button" || !w.interactable || w.path.find("/GameLoop/TriggerButtons/Trigger") == std::string::npos)
            continue;
        // Cuts off whatever precedes /GameLoop/ in the button's path, so a button ending in
        // /GameLoop/TriggerButtons/Trigger1 is matched with the text
        // /GameLoop/TriggerButtons/Trigger1/Title.
        const auto* text = screen.Find("Text", w.path.substr(w.path.find("/GameLoop/")) + "/Title");
        if (text && text->text == title && platform::UiInput::Tap(w.path) == platform::UiInputResult::Delivered)
            return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no button reads \"" << title << "\"";
}

::testing::AssertionResult Lobby::TapWhenShown(Device& device, const std::string& suffix, int maxFrames) {
    if (!d.StepUntil([&] { return !TwoDevices::Visible(device, "Button", suffix).empty(); }, maxFrames))
        return ::testing::AssertionFailure() << suffix << " never showed; " << device.rt->options().name << " is in "
                                             << platform::EnumName(TwoDevices::StateOf(device));
    const UiInputResult tapped = TwoDevices::Tap(device, suffix);
    if (tapped != UiInputResult::Delivered)
        return ::testing::AssertionFailure() << "tap on " << suffix << ": " << platform::UiInputResultName(tapped);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Lobby::ActorToPaper(std::string& roomName) {
    if (auto r = TapWhenShown(d.actor(), kWarningContinue); !r) return r;
    return ActorBackToPaper(roomName);
}

::testing::AssertionResult Lobby::ActorBackToPaper(std::string& roomName) {
    if (auto r = TapWhenShown(d.actor(), kSkipTutorial); !r) return r;
    // Waits for the text itself, since the paper can exist before its name is written. roomName
    // stays untouched on failure.
    if (!d.StepUntil([&] { return !TwoDevices::TextOf(d.actor(), kPaperName).empty(); }, 300))
        return ::testing::AssertionFailure() << "the paper never showed a name; the Actor logged "
                                             << ::testing::PrintToString(TwoDevices::Lines(d.actor()));
    roomName = TwoDevices::TextOf(d.actor(), kPaperName);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Lobby::DirectorToJoinRoom(Device& director) {
    // The result is ignored on purpose of flow: a Director still in None skips the warning, and
    // the loop below reports the failure.
    d.StepUntil([&] { return TwoDevices::StateOf(director) != GameState::None; }, 30);
    if (TwoDevices::StateOf(director) == GameState::Warning)
        if (auto r = TapWhenShown(director, kWarningContinue); !r) return r;
    // Each pass taps Next at most once. Five pages take five taps, and the sixth pass finds the
    // room field; the limit of 20 stops an endless tutorial.
    for (int page = 0; page < 20; ++page) {
        if (!d.StepUntil(
                [&] {
                    return !TwoDevices::Visible(director, "InputField", kRoomNameInput).empty() ||
                           !TwoDevices::Visible(director, "Button", kHowToPlayNext).empty();
                },
                300))
            return ::testing::AssertionFailure() << "neither the pages nor the join screen showed; the Director is in "
                                                 << platform::EnumName(TwoDevices::StateOf(director)) << " and logged "
                                                 << ::testing::PrintToString(TwoDevices::Lines(director));
        // Checked before Next, so nothing more is tapped once the room field is up.
        if (!TwoDevices::Visible(director, "InputField", kRoomNameInput).empty()) return ::testing::AssertionSuccess();
        if (auto tapped = TwoDevices::Tap(director, kHowToPlayNext); tapped != UiInputResult::Delivered)
            return ::testing::AssertionFailure() << "tap on Next: " << platform::UiInputResultName(tapped);
    }
    return ::testing::AssertionFailure() << "the how-to-play pages never ended";
}

::testing::AssertionResult Lobby::TypeAndJoin(Device& director, const std::string& text, int frames) {
    // Doesn't wait for the field, so the join screen must already be showing.
    if (auto typed = TwoDevices::Type(director, kRoomNameInput, text); typed != UiInputResult::Delivered)
        return ::testing::AssertionFailure() << "typing: " << platform::UiInputResultName(typed);
    if (auto tapped = TwoDevices::Tap(director, kJoinButton); tapped != UiInputResult::Delivered)
        return ::testing::AssertionFailure() << "tap on Join: " << platform::UiInputResultName(tapped);
    // Success means only that the tap was delivered, not that the room was joined. Pass 0 frames
    // to watch for the outcome from the start.
    d.Step(frames);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Lobby::BothIn(GameState state, int maxFrames) {
    // Both devices must be in the state at the same check; one passing through it earlier doesn't
    // count.
    if (d.StepUntil([&] { return TwoDevices::StateOf(d.actor()) == state && TwoDevices::StateOf(d.director()) == state; },
                    maxFrames))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the Actor is in " << platform::EnumName(TwoDevices::StateOf(d.actor()))
                                         << " and the Director in " << platform::EnumName(TwoDevices::StateOf(d.director()));
}

::testing::AssertionResult Lobby::Meet(std::string& roomName) {
    if (auto r = ActorToPaper(roomName); !r) return r;
    if (auto r = DirectorToJoinRoom(); !r) return r;
    // Lower case on purpose: DUSK42 is typed as dusk42, so joining also exercises names that
    // differ in case.
    if (auto r = TypeAndJoin(Lower(roomName)); !r) return r;
    return BothIn(GameState::PreScenario);
}

}  // namespace flow_test
