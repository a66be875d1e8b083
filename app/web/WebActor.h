// WebActor: the VR device played from a web page, in a headset's browser (WebXR) or at a
// desktop. The controlling page's frames feed the headset's driver (a PageVrDriver), so the game
// sees a headset and never a page; every page is sent the scene stream (the world as this device
// places it) and what the VR player sees, hears and feels beside it: the screens standing in the world (as panels), where the
// tracking space stands in the world (the page draws the head and hands itself, from its own
// pose of each display frame), the audio sources with their play state, and haptic pulses.
//
// Only the controlling page's messages count: its "xr" frames, and "tap" on a button of a panel
// it was shown (the ray on it and the trigger pulled, as the game's own pointer would); anything
// else, or a frame that fails to read,
// is dropped and counted. When the last page goes, the headset is taken off (nothing held).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/web/PageView.h"
#include "app/web/SceneStream.h"
#include "app/web/WebServer.h"
#include "platform/vr/VrTypes.h"

namespace platform {
class PageVrDriver;
class Runtime;
}  // namespace platform

namespace cabin::web {

class WebActor {
public:
    // Puts the page's headset on the device (its VR driver).
    WebActor(platform::Runtime& device, WebServerOptions options);
    ~WebActor();

    bool Start(std::string& error);
    // The address to open: "http://127.0.0.1:8080/vr/".
    std::string Url() const;
    uint16_t port() const { return mServer.port(); }

    // After each of the device's frames: sends what changed, then hands the pages' newest
    // frames to the headset for the next step.
    void Frame();
    // Just before the device's step, so a frame that came during the wait is polled at once:
    // the pages' newest frames to the headset.
    void TakeFrames() { Take(); }

    void SetNarrator(std::function<void(const std::string&)> narrator) { mNarrator = std::move(narrator); }
    uint64_t droppedMessages() const { return mDropped; }
    uint64_t framesApplied() const { return mApplied; }
    // When the newest frame fed to the headset arrived (steady clock), for latency figures.
    std::chrono::steady_clock::time_point lastFrameArrival() const { return mLastArrival; }

private:
    void Take();
    void Tap(const std::string& path);
    void Publish();
    void Haptics();
    void Say(const std::string& line) {
        if (mNarrator) mNarrator(line);
    }

    platform::Runtime& mDevice;
    WebServer mServer;
    platform::PageVrDriver* mDriver = nullptr;
    platform::VrFrameInput mLast;  // the newest frame read, for what the next leaves out
    SceneStream mScene;
    PageView mShown;
    uint64_t mSeq = 0;
    bool mPublished = false;
    platform::Vibration mSentVibration[2];
    bool mHadPage = false;
    bool mSaidConnected = false;
    uint64_t mDropped = 0, mApplied = 0;
    std::chrono::steady_clock::time_point mLastArrival{};
    std::function<void(const std::string&)> mNarrator;
};

}  // namespace cabin::web
