// The play timeline: for each device, every game-state change, every screen it shows with the
// screen's message, what the screen says when that changes (feedback such as "Room is full"),
// why a device went back to the warning screen, and what its player did, with the device's
// simulated time. A line repeated right away is told once, with a count ("taps "Join" ×10").
#pragma once

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/GameState.h"
#include "platform/core/Event.h"

namespace platform {
class Runtime;
}

namespace cabin::play {

class Timeline {
public:
    // `out` may be nullptr: the states are still followed, nothing is printed.
    explicit Timeline(std::FILE* out) : mOut(out) {}
    ~Timeline();
    // Starts following a device; call after its start scene is loaded.
    void Watch(platform::Runtime& device, std::string label);
    // Once per frame after the devices stepped: notes newly shown screens and what they say.
    void Frame();
    void Note(platform::Runtime& device, const std::string& text);
    GameState StateOf(const platform::Runtime& device) const;
    // The name of the screen the device shows ("JoinRoom", "VR_Warning"), or empty.
    static std::string ShownScreen(platform::Runtime& device);
    // Prints the count of a repeat still being collapsed (also done on destruction).
    void Flush();

private:
    struct Followed {
        platform::Runtime* device;
        std::string label;
        std::string screen;
        std::set<std::string> texts;  // what the shown screen says, as last reported
        bool screenTold = false;
        double screenSince = 0;
        double lastRead = -1;
        GameState state = GameState::None;
        size_t logMark = 0;  // log entries at the last state change
        platform::Subscription changes;
        std::string lastLine;  // for collapsing repeats
        int repeats = 0;
        double lastTime = 0;
    };
    Followed* Find(const platform::Runtime& device);
    const Followed* Find(const platform::Runtime& device) const;
    void Line(Followed& f, const std::string& text);
    void Print(const Followed& f, double time, const std::string& text);
    void FlushRepeats(Followed& f);
    void ScreenChanged(Followed& f);
    static std::string WhyBack(const Followed& f);
    static std::vector<std::string> ScreenTexts(platform::Runtime& device);

    std::FILE* mOut;
    std::vector<std::unique_ptr<Followed>> mFollowed;
};

}  // namespace cabin::play
