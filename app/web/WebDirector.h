// WebDirector: the Director's device played from a web page. Each frame it applies what the
// controlling page asked for (taps, typing, scrolling) through UiInput, exactly as a finger
// would, and sends every page what changed on the screen.
//
// Every page also gets the device's scene stream (what its cabin looks like), from which it
// draws the camera feeds.
//
// A page may address only widgets the screen shows now: a tap needs a visible, interactable
// button; typing a visible, interactable field; scrolling a visible scroll view. Everything
// else, and anything from a watching page, is dropped and counted.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/web/PageView.h"
#include "app/web/SceneStream.h"
#include "app/web/WebServer.h"

namespace platform {
class Runtime;
}

namespace cabin::web {

// "PORT" or "BIND:PORT" (IPv4 or a bracketed IPv6 address); false with a message otherwise.
bool ParseWebAddress(const std::string& text, WebServerOptions& options, std::string& error);

class WebDirector {
public:
    WebDirector(platform::Runtime& device, WebServerOptions options);
    ~WebDirector();

    bool Start(std::string& error);
    // The address to open, for people: "http://127.0.0.1:8080/".
    std::string Url() const;
    uint16_t port() const { return mServer.port(); }

    // After each of the device's frames.
    void Frame();

    // Who plays: the page, or (while no page has acted yet) the device's autopilot.
    void SetAutopilotPlaying(bool playing);
    bool PageHasActed() const { return mPageActed; }
    void SetNarrator(std::function<void(const std::string&)> narrator) { mNarrator = std::move(narrator); }
    uint64_t droppedMessages() const { return mDropped; }

private:
    void Apply(const PageMessage& message, const PageView& view);
    void Say(const std::string& line) {
        if (mNarrator) mNarrator(line);
    }

    void ApplyReleases(bool all);

    // A finger down on a button, and the lifts waiting for the device's clock to reach the time
    // the page held the button: the hold the console sees is the one the person made.
    struct Pressed {
        std::string path;
        double at = 0;
    };
    struct Lift {
        std::string path;
        double at = 0;
        bool click = false;
    };
    std::vector<Pressed> mPressed;
    std::vector<Lift> mLifts;

    platform::Runtime& mDevice;
    WebServer mServer;
    PageView mShown;
    SceneStream mScene;
    uint64_t mSeq = 0;
    bool mPublished = false;
    bool mPageActed = false;
    bool mAutopilot = false;
    uint64_t mDropped = 0;
    std::function<void(const std::string&)> mNarrator;
};

}  // namespace cabin::web
