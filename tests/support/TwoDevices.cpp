/*
 * Drives whole game devices inside one test process, all sharing one hub. Add builds a runtime,
 * writes its stored settings, starts it and appends it to mDevices, whose order decides who steps
 * first and which device actor() and director() return. The calls that read a device's state
 * machine, screen or settings enter its scope first. Every lookup reads the screen afresh, and Tap
 * and Type turn a path suffix into a full path before they act on it.
 */
#include "support/TwoDevices.h"

#include <algorithm>

#include "app/DeviceSetup.h"
#include "app/play/ScreenReader.h"
#include "common/StateMachine.h"
#include "platform/core/Settings.h"
#include "platform/net/LocalRoomClient.h"
#include "platform/net/NetService.h"
#include "platform/vr/VrDriver.h"
#include "platform/vr/VrService.h"
#include "support/ReturningPair.h"

namespace testing_support {

TwoDevices::TwoDevices(platform::net::LocalHubSettings hubSettings) : hub(std::move(hubSettings)) {}

TwoDevices::~TwoDevices() {
    // Last made first, so no device outlives what the others expect of the hub.
    while (!mDevices.empty()) mDevices.pop_back();
}

void TwoDevices::Start(const std::vector<Stored>& actorSettings, const std::vector<Stored>& directorSettings) {
    Add(VRPlayerType::Actor, "actor", actorSettings);
    Add(VRPlayerType::Director, "director", directorSettings);
}

void TwoDevices::StartReturning(bool directorToo) {
    Add(VRPlayerType::Actor, "actor", {}, KeptUserData("actor"));
    // An empty path makes Add give the Director a fresh folder, so this Director has never played.
    Add(VRPlayerType::Director, "director", {}, directorToo ? KeptUserData("director") : std::filesystem::path());
}

std::filesystem::path TwoDevices::KeptUserData(const std::string& device) {
    // Shared by every TwoDevices in the process, so folder names differ (kept-actor0, then
    // kept-director1) and a second copy never lands on top of the first.
    static int copies = 0;
    const std::filesystem::path to = mFolders.Folder("kept-" + device + std::to_string(copies++));
    CopyKeptUserData(device, to);
    return to;
}

Device& TwoDevices::Add(VRPlayerType role, const std::string& name, const std::vector<Stored>& settings,
                        std::filesystem::path userData) {
    auto device = std::make_unique<Device>();
    device->role = role;
    device->userData = userData.empty() ? mFolders.Folder(name + std::to_string(mDevices.size())) : userData;
    cabin::app::DeviceConfig config;
    config.role = role;
    config.content = GameContent();
    config.userData = device->userData;
    // The Actor gets 1 and the Director 2 after a plain Start, so the devices differ from each
    // other but a test gets the same seeds on every run.
    config.seed = 1 + mDevices.size();
    config.name = name;
    config.echoLog = false;
    config.hub = &hub;
    device->rt = cabin::app::MakeDevice(config);
    {
        // Stored settings have to be written before StartDevice below, so that the starting app
        // already finds them. The block closes the scope before that call.
        auto scope = device->Enter();
        device->client = dynamic_cast<platform::net::LocalRoomClient*>(platform::net::NetService::Current());
        for (const Stored& s : settings) device->rt->GetSettings().SetInt(s.key, s.value);
        if (role == VRPlayerType::Actor) {
            // The headset is on the player's head and still.
            auto driver = std::make_unique<platform::ScriptedVrDriver>();
            driver->state.inputFocus = true;
            device->rt->Service<platform::VrService>().SetDriver(std::move(driver));
        }
    }
    cabin::app::StartDevice(*device->rt, config, "Start");
    mDevices.push_back(std::move(device));
    // The vector holds pointers, so this reference stays good when later devices are added; it
    // ends with Remove.
    return *mDevices.back();
}

// The reference passed in is dead afterwards, and later devices move down one place: with the
// Actor removed, the Director is at index 0 and actor() returns it.
void TwoDevices::Remove(Device& device) {
    std::erase_if(mDevices, [&device](const auto& d) { return d.get() == &device; });
}

void TwoDevices::Step(int frames) {
    for (int i = 0; i < frames; ++i)
        for (auto& d : mDevices) d->rt->Step();
}

// At least one frame runs even when the condition already holds, and a limit of 0 returns false
// without asking.
bool TwoDevices::StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        Step();
        if (done()) return true;
    }
    return false;
}

GameState TwoDevices::StateOf(Device& device) {
    auto scope = device.Enter();
    StateMachine* machine = StateMachine::Get();
    return machine ? machine->CurrentState() : GameState::None;
}

// The caller supplies the reader and keeps it alive for as long as it uses the returned widget.
static const platform::WidgetInfo* FindVisible(Device& device, cabin::play::ScreenReader& screen, std::string_view kind,
                                               std::string_view suffix) {
    auto scope = device.Enter();
    screen.Look(*device.rt);
    return screen.Find(kind, suffix);
}

std::string TwoDevices::Visible(Device& device, std::string_view kind, std::string_view suffix) {
    cabin::play::ScreenReader screen;
    const platform::WidgetInfo* w = FindVisible(device, screen, kind, suffix);
    return w ? w->path : std::string();
}

std::string TwoDevices::TextOf(Device& device, std::string_view suffix) {
    cabin::play::ScreenReader screen;
    const platform::WidgetInfo* w = FindVisible(device, screen, "Text", suffix);
    if (!w) w = FindVisible(device, screen, "InputField", suffix);
    return w ? w->text : std::string();
}

platform::UiInputResult TwoDevices::Tap(Device& device, std::string_view suffix, std::string_view kind) {
    // Visible has left the device's scope again when it returns, so the tap needs a scope of its
    // own.
    const std::string path = Visible(device, kind, suffix);
    if (path.empty()) return platform::UiInputResult::NotFound;
    auto scope = device.Enter();
    return platform::UiInput::Tap(path);
}

platform::UiInputResult TwoDevices::Type(Device& device, std::string_view suffix, const std::string& text) {
    const std::string path = Visible(device, "InputField", suffix);
    if (path.empty()) return platform::UiInputResult::NotFound;
    auto scope = device.Enter();
    return platform::UiInput::Type(path, text);
}

bool TwoDevices::Logged(Device& device, platform::LogLevel level, std::string_view text) {
    return device.rt->GetLog().Contains(level, text);
}

size_t TwoDevices::CountLogged(Device& device, platform::LogLevel level, std::string_view text) {
    return device.rt->GetLog().Count(level, text);
}

std::vector<std::string> TwoDevices::Lines(Device& device, size_t from) {
    std::vector<std::string> out;
    const auto& entries = device.rt->GetLog().Entries();
    for (size_t i = from; i < entries.size(); ++i)
        out.push_back("[" + std::string(platform::LogLevelName(entries[i].level)) + "] " + entries[i].text);
    return out;
}

int TwoDevices::Setting(Device& device, const std::string& key, int fallback) {
    auto scope = device.Enter();
    return device.rt->GetSettings().GetInt(key, fallback);
}

}  // namespace testing_support
