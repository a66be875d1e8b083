#include "app/web/WebDirector.h"

#include "platform/net/WireLimits.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "app/web/PageAudio.h"
#include "platform/core/Runtime.h"
#include "platform/ui/UiInput.h"

namespace cabin::web {

using nlohmann::json;

namespace {
constexpr size_t cMaxMessagesPerFrame = 32;
constexpr size_t cMaxPathBytes = 512;
constexpr size_t cMaxTypedBytes = 256;
constexpr float cMaxScrollPixels = 4000;
constexpr double cMaxHeldSeconds = 30;
constexpr size_t cMaxFingers = 4;

std::string LastName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const std::string* StringField(const json& j, const char* name, size_t cap) {
    auto it = j.find(name);
    if (it == j.end() || !it->is_string()) return nullptr;
    const std::string& s = it->get_ref<const std::string&>();
    return s.size() <= cap ? &s : nullptr;
}

}  // namespace

bool ParseWebAddress(const std::string& text, WebServerOptions& options, std::string& error) {
    std::string bind = options.bind, port = text;
    if (const auto colon = text.rfind(':'); colon != std::string::npos) {
        bind = text.substr(0, colon);
        port = text.substr(colon + 1);
        if (bind.size() >= 2 && bind.front() == '[' && bind.back() == ']') bind = bind.substr(1, bind.size() - 2);
    }
    unsigned value = 0;
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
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
    PageView view = ReadPageView(mDevice);
    {
        platform::Runtime::Scope scope(mDevice);
        AddAudioSources(mDevice, view);
    }
    if (!mPublished) {
        mServer.Publish(FullMessage(view, ++mSeq).dump(), {});
        mPublished = true;
    } else {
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
    json j = json::parse(message.text, nullptr, false);
    if (!message.controlling || !j.is_object() || !j.contains("t") || !j["t"].is_string()) {
        ++mDropped;
        return;
    }
    const std::string& type = j["t"].get_ref<const std::string&>();
    const std::string* path = StringField(j, "path", cMaxPathBytes);
    platform::Runtime::Scope scope(mDevice);
    platform::UiInputResult result = platform::UiInputResult::NotFound;
    std::string said;
    if (type == "tap" && path && view.Allows(view.tappable, *path)) {
        result = platform::UiInput::Tap(*path);
        said = "the page taps " + LastName(*path);
    } else if (type == "press" && path && view.Allows(view.tappable, *path)) {
        if (mPressed.size() >= cMaxFingers) mPressed.erase(mPressed.begin());
        std::erase_if(mPressed, [&](const Pressed& p) { return p.path == *path; });
        result = platform::UiInput::Press(*path);
        if (result == platform::UiInputResult::Delivered) mPressed.push_back({*path, mDevice.time().unscaledTime});
        said = "the page presses " + LastName(*path);
    } else if (type == "release" && path) {
        // A lift always reaches the button it went down on, once the device has seen it held as
        // long as the page did.
        auto it = std::find_if(mPressed.begin(), mPressed.end(), [&](const Pressed& p) { return p.path == *path; });
        if (it == mPressed.end()) {
            ++mDropped;
            return;
        }
        auto heldIt = j.find("held");
        double held = heldIt != j.end() && heldIt->is_number() ? heldIt->get<double>() : 0.0;
        if (!std::isfinite(held)) held = 0;
        held = std::clamp(held, 0.0, cMaxHeldSeconds);
        auto clickIt = j.find("click");
        const bool click = clickIt != j.end() && clickIt->is_boolean() && clickIt->get<bool>();
        mLifts.push_back({*path, it->at + held, click});
        mPressed.erase(it);
        return;
    } else if (type == "type" && path && view.Allows(view.typeable, *path)) {
        const std::string* text = StringField(j, "text", cMaxTypedBytes);
        if (!text || !platform::net::IsPrintableName(*text)) {
            ++mDropped;
            return;
        }
        result = platform::UiInput::Type(*path, *text);
        said = "the page types \"" + *text + "\" into " + LastName(*path);
    } else if (type == "scroll" && path && view.Allows(view.scrollable, *path)) {
        auto number = [&](const char* name) {
            auto it = j.find(name);
            const double v = it != j.end() && it->is_number() ? it->get<double>() : 0.0;
            return std::isfinite(v) ? static_cast<float>(std::clamp(v, -double(cMaxScrollPixels), double(cMaxScrollPixels))) : 0.0f;
        };
        result = platform::UiInput::Drag(*path, {number("dx"), number("dy")});
    } else {
        ++mDropped;
        return;
    }
    if (result != platform::UiInputResult::Delivered) {
        ++mDropped;
        return;
    }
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
