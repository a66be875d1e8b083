// An Actor and a Director device over one in-process room service, each started from the game's
// own content with a fresh user-data folder. Tests play them the way people do: they read what
// each device shows and tap or type by widget path, and break the connection through the hub.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/GameState.h"
#include "common/VRPlayerType.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/net/LocalHub.h"
#include "platform/ui/UiInput.h"
#include "support/TempContent.h"

namespace platform::net {
class LocalRoomClient;
}

namespace testing_support {

struct Device {
    VRPlayerType role = VRPlayerType::Actor;
    std::unique_ptr<platform::Runtime> rt;
    platform::net::LocalRoomClient* client = nullptr;
    std::filesystem::path userData;

    platform::Runtime::Scope Enter() { return platform::Runtime::Scope(*rt); }
};

class TwoDevices {
public:
    // Stored settings written before a device's first frame, as a previous run would have left them.
    struct Stored {
        std::string key;
        int value = 0;
    };

    explicit TwoDevices(platform::net::LocalHubSettings hubSettings = {});
    ~TwoDevices();
    TwoDevices(const TwoDevices&) = delete;
    TwoDevices& operator=(const TwoDevices&) = delete;

    // Makes the two devices (the Actor first). Call once, before stepping.
    void Start(const std::vector<Stored>& actorSettings = {}, const std::vector<Stored>& directorSettings = {});
    // The same, on user data kept from a first visit the pair played (support/ReturningPair.h):
    // the VR player has been through the tutorial; with `directorToo` the Director has read the
    // how-to-play pages as well.
    void StartReturning(bool directorToo = false);
    // A copy, for one device, of the user data "actor" or "director" kept after the first visit.
    std::filesystem::path KeptUserData(const std::string& device);
    // A further device on the same hub (a third player, or a second run in `userData`).
    Device& Add(VRPlayerType role, const std::string& name, const std::vector<Stored>& settings = {},
                std::filesystem::path userData = {});
    // Stops a device's run (its client leaves the hub, as when the app is closed).
    void Remove(Device& device);

    Device& actor() { return *mDevices.at(0); }
    Device& director() { return *mDevices.at(1); }

    // One frame of every device, in the order they were made.
    void Step(int frames = 1);
    // Steps until `done` holds (checked after each frame); false when `maxFrames` ran out.
    bool StepUntil(const std::function<bool()>& done, int maxFrames);

    static GameState StateOf(Device& device);
    // The visible widget of that kind whose path ends with `suffix`: its full path, or empty.
    static std::string Visible(Device& device, std::string_view kind, std::string_view suffix);
    // The text of the visible Text (or InputField) whose path ends with `suffix`; empty if none.
    static std::string TextOf(Device& device, std::string_view suffix);
    // A person's tap on the visible widget of that kind (default Button) ending with `suffix`.
    static platform::UiInputResult Tap(Device& device, std::string_view suffix, std::string_view kind = "Button");
    static platform::UiInputResult Type(Device& device, std::string_view suffix, const std::string& text);

    static bool Logged(Device& device, platform::LogLevel level, std::string_view text);
    static size_t CountLogged(Device& device, platform::LogLevel level, std::string_view text);
    // "[level] text" for every log line from entry `from` on.
    static std::vector<std::string> Lines(Device& device, size_t from = 0);
    static int Setting(Device& device, const std::string& key, int fallback = -1);

    platform::net::LocalHub hub;

private:
    TempContent mFolders;
    std::vector<std::unique_ptr<Device>> mDevices;
};

}  // namespace testing_support
