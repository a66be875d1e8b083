// The play timeline: for each device, every game-state change and every screen it shows, with
// the device's simulated time, as readable lines.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "flow/GameState.h"
#include "platform/core/Event.h"

namespace platform {
class Runtime;
}

namespace cabin::play {

class Timeline {
public:
    explicit Timeline(std::FILE* out) : mOut(out) {}
    // Starts following a device; call after its start scene is loaded.
    void Watch(platform::Runtime& device, std::string label);
    // Once per frame after the devices stepped: notes newly shown screens.
    void Frame();
    void Note(platform::Runtime& device, const std::string& text);
    GameState StateOf(const platform::Runtime& device) const;

private:
    struct Followed {
        platform::Runtime* device;
        std::string label;
        std::string screen;
        GameState state = GameState::None;
        platform::Subscription changes;
    };
    Followed* Find(const platform::Runtime& device);
    const Followed* Find(const platform::Runtime& device) const;
    void Line(const Followed& f, const std::string& text);

    std::FILE* mOut;
    std::vector<std::unique_ptr<Followed>> mFollowed;
};

}  // namespace cabin::play
