#include "app/play/Autopilot.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/ui/UiInput.h"

namespace cabin::play {

double Autopilot::Now() const { return mDevice.time().time; }

void Autopilot::Tick() {
    {
        platform::Runtime::Scope scope(mDevice);
        EveryFrame();
    }
    // A person glances at the screen a few times a second, not every frame.
    if (mLastLook >= 0 && Now() - mLastLook < cGlanceSeconds) return;
    mLastLook = Now();
    platform::Runtime::Scope scope(mDevice);
    mScreen.Look(mDevice);
    // Forget what has gone out of view, so it is read again when it comes back.
    for (auto it = mFirstSeen.begin(); it != mFirstSeen.end();) {
        bool inView = false;
        for (const auto& w : mScreen.widgets())
            if (w.visible && w.path == it->first) inView = true;
        it = inView ? std::next(it) : mFirstSeen.erase(it);
    }
    Act();
}

bool Autopilot::SeenFor(const std::string& what, double seconds) {
    auto [it, fresh] = mFirstSeen.emplace(what, Now());
    return !fresh && Now() - it->second >= seconds;
}

bool Autopilot::Tap(const std::string& path, const std::string& what) {
    platform::GameObject* target = platform::UiInput::FindObject(path);
    if (!target || platform::UiInput::CanTouch(*target) != platform::UiInputResult::Delivered) return false;
    Say("taps " + what);  // before the tap: what it sets off is reported after it
    mFirstSeen.erase(path);
    if (mTapThrough) {
        mTapThrough(path);
        return true;
    }
    return platform::UiInput::Tap(path) == platform::UiInputResult::Delivered;
}

bool Autopilot::Type(const std::string& path, const std::string& text) {
    if (platform::UiInput::Type(path, text) != platform::UiInputResult::Delivered) return false;
    Say("types \"" + text + "\"");
    return true;
}

}  // namespace cabin::play
