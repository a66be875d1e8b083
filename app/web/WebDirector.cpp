/*
 * Turns what the controlling page sends into input on the device, and publishes the resulting
 * screen to the pages. Each Frame performs the lifts that are due, runs the waiting messages
 * through Apply, then sends the scene and the screen view, the latter as a change against the view
 * last shown. Presses and lifts outlive a frame, so a button stays down as long on the device's
 * clock as the person held it. Start has to succeed before Url can name the real port.
 */
#include "app/web/WebDirector.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "app/web/PageAudio.h"
#include "app/web/PageRequests.h"
#include "platform/core/Runtime.h"
#include "platform/ui/UiInput.h"

namespace cabin::web {

using nlohmann::json;

namespace {
constexpr size_t cMaxMessagesPerFrame = 32;
constexpr size_t cMaxFingers = 4;

std::string LastName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool ParseWebAddress(const std::string& text, WebServerOptions& options, std::string& error) {
    std::string bind = options.bind, port = text;
    // The last colon splits, so "[::1]:8080" gives "::1" once its brackets are off, while "8080"
    // alone keeps the bind address already in options. Whether bind is a real address is checked
    // later, by WebServer::Start.
    if (const auto colon = text.rfind(':'); colon != std::string::npos) {
        bind = text.substr(0, colon);
        port = text.substr(colon + 1);
        if (bind.size() >= 2 && bind.front() == '[' && bind.back() == ']') bind = bind.substr(1, bind.size() - 2);
    }
    unsigned value = 0;
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // "80a" stops before the end, "70000" is out of range and ":80" leaves bind empty: each fails
    // here, before options is touched.
    if (bind.empty() || port.empty() || ec != std::errc() || end != port.data() + port.size() || value > 65535) {
        error = "--web: expected PORT or BIND:PORT (a port from 0 to 65535), got '" + text + "'";
        return false;
    }
    options.bind = bind;
    options.port = static_cast<uint16_t>(value);
    return true;
}

WebDirector::WebDirector(platform::Runtime& device, WebServerOptions options)
    : mDevice(device), mServer(std::move(options)) {}

WebDirector::~WebDirector() = default;

bool WebDirector::Start(std::string& error) {
    if (!mServer.Start(error)) return false;
    SetAutopilotPlaying(mAutopilot);
    return true;
}

std::string WebDirector::Url() const {
    std::string host = mServer.bindAddress();
    // A wildcard address is nothing a browser on another machine can open, so a placeholder stands
    // in for it. An IPv6 address needs brackets to keep its colons apart from the port's.
    if (host == "0.0.0.0" || host == "::") host = "THIS-MACHINE'S-ADDRESS";
    else if (host.find(':') != std::string::npos) host = "[" + host + "]";
    return "http://" + host + ":" + std::to_string(mServer.port()) + "/";
}

void WebDirector::SetAutopilotPlaying(bool playing) {
    mAutopilot = playing;
    json status{{"t", "status"},
                {"pilot", playing ? "autopilot" : "page"},
                {"text", playing ? "The autopilot is playing the Director. Tap the screen to take over."
                                 : "You play the Director."}};
    mServer.SetStatus(status.dump());
}

void WebDirector::ApplyReleases(bool all) {
    const double now = mDevice.time().unscaledTime;
    platform::Runtime::Scope scope(mDevice);
    // The predicate performs the lift itself and then lets the entry go. A press at 12.0 held for
    // 0.5 is due at 12.5 and goes out in the first frame whose clock has reached that.
    std::erase_if(mLifts, [&](const Lift& lift) {
        if (!all && lift.at > now) return false;
        if (lift.click) platform::UiInput::Lift(lift.path);
        else platform::UiInput::Release(lift.path);
        return true;
    });
}

void WebDirector::Frame() {
    ApplyReleases(false);
    std::vector<PageMessage> messages = mServer.Take();
    if (!messages.empty()) {
        const PageView now = ReadPageView(mDevice);
        size_t handled = 0;
        for (auto& m : messages) {
            if (handled++ >= cMaxMessagesPerFrame) {
                // Take has already emptied the inbox, so messages over the limit are lost, not
                // delayed: of 40, 32 are applied and 8 counted.
                ++mDropped;
                continue;
            }
            Apply(m, now);
        }
    }
    // The scene goes out only while a page is there to draw it; one that opens gets it whole.
    if (mServer.openPages() > 0) {
        if (mServer.TakeSceneWanted()) mServer.PublishScene(mScene.Snapshot(mDevice));
        else if (std::string diff = mScene.Frame(mDevice); !diff.empty()) mServer.PublishScene(std::move(diff));
    }
    // Read again, because the messages just applied may have changed the screen.
    PageView view = ReadPageView(mDevice);
    {
        platform::Runtime::Scope scope(mDevice);
        AddAudioSources(mDevice, view);
    }
    if (!mPublished) {
        mServer.Publish(FullMessage(view, ++mSeq).dump(), {});
        mPublished = true;
    } else {
        // The number moves on only when there is a change to send, so an unchanged screen leaves
        // no gap. The full view carries the same number as the change, and a page that opens later
        // continues from it.
        json diff = DiffMessage(mShown, view, mSeq + 1);
        if (diff.is_null()) {
            mShown = std::move(view);
            return;
        }
        ++mSeq;
        mServer.Publish(FullMessage(view, mSeq).dump(), diff.dump());
    }
    mShown = std::move(view);
}

void WebDirector::Apply(const PageMessage& message, const PageView& view) {
    DirectorRequest request;
    if (!message.controlling || !ReadDirectorRequest(message.text, request)) {
        ++mDropped;
        return;
    }
    const std::string& path = request.path;
    platform::Runtime::Scope scope(mDevice);
    platform::UiInputResult result = platform::UiInputResult::NotFound;
    std::string said;
    using Kind = DirectorRequest::Kind;
    if (request.kind == Kind::Tap && view.Allows(view.tappable, path)) {
        result = platform::UiInput::Tap(path);
        said = "the page taps " + LastName(path);
    } else if (request.kind == Kind::Press && view.Allows(view.tappable, path)) {
        if (mPressed.size() >= cMaxFingers) mPressed.erase(mPressed.begin());
        std::erase_if(mPressed, [&](const Pressed& p) { return p.path == path; });
        result = platform::UiInput::Press(path);
        // Only a delivered press is remembered; a release that finds no entry here is dropped.
        if (result == platform::UiInputResult::Delivered) mPressed.push_back({path, mDevice.time().unscaledTime});
        said = "the page presses " + LastName(path);
    } else if (request.kind == Kind::Release) {
        // A lift always reaches the button it went down on, once the device has seen it held as
        // long as the page did.
        auto it = std::find_if(mPressed.begin(), mPressed.end(), [&](const Pressed& p) { return p.path == path; });
        if (it == mPressed.end()) {
            ++mDropped;
            return;
        }
        mLifts.push_back({path, it->at + request.held, request.click});
        mPressed.erase(it);
        return;
    } else if (request.kind == Kind::Type && view.Allows(view.typeable, path)) {
        result = platform::UiInput::Type(path, request.text);
        said = "the page types \"" + request.text + "\" into " + LastName(path);
    } else if (request.kind == Kind::Scroll && view.Allows(view.scrollable, path)) {
        result = platform::UiInput::Drag(path, {request.dx, request.dy});
    } else {
        ++mDropped;
        return;
    }
    if (result != platform::UiInputResult::Delivered) {
        ++mDropped;
        return;
    }
    // The first delivered action hands the Director to the page. Dropped messages do not count,
    // and a release returns earlier because its press has been here already.
    if (!mPageActed) {
        mPageActed = true;
        if (mAutopilot) {
            SetAutopilotPlaying(false);
            Say("a page takes over the Director");
        }
    }
    if (!said.empty()) Say(said);
}

}  // namespace cabin::web
