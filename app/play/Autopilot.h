// Autopilots play a device the way a person would: they look at what the device shows and
// press what a person would press, with a person's pauses. They never call game code.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "app/play/ScreenReader.h"

namespace platform {
class Runtime;
}

namespace cabin::play {

class Autopilot {
public:
    explicit Autopilot(platform::Runtime& device) : mDevice(device) {}
    virtual ~Autopilot() = default;
    // Once per frame, after the device's step.
    void Tick();
    // Where the autopilot reports what it did ("taps I understand").
    void SetNarrator(std::function<void(const std::string&)> narrator) { mNarrator = std::move(narrator); }
    // Taps go through this instead (a page the autopilot plays through, pressing as a person's
    // pointer would); it is told the widget's path.
    void SetTapThrough(std::function<void(const std::string&)> tap) { mTapThrough = std::move(tap); }

protected:
    virtual void Act() = 0;
    // Every frame, before the glance: hands and feet move smoothly between glances.
    virtual void EveryFrame() {}
    // True once the same thing has been in view for `seconds` (the time a person takes to read it).
    bool SeenFor(const std::string& what, double seconds);
    bool Tap(const std::string& path, const std::string& what);
    bool Type(const std::string& path, const std::string& text);
    void Say(const std::string& line) const {
        if (mNarrator) mNarrator(line);
    }
    double Now() const;

    platform::Runtime& mDevice;
    ScreenReader mScreen;

private:
    static constexpr double cGlanceSeconds = 0.1;
    std::map<std::string, double> mFirstSeen;
    double mLastLook = -1;
    std::function<void(const std::string&)> mNarrator;
    std::function<void(const std::string&)> mTapThrough;
};

}  // namespace cabin::play
