/*
 * Runs the exchange between one device and the browser pages that play it. Frame sends first, in
 * the order scene, panels with rig and sounds, then haptics, and afterwards takes in the pages'
 * messages, so that their input is ready for the next step. The last published view, mShown,
 * serves twice: the next diff is made against it, and a tap counts only if that view offered the
 * button. mLast carries headset input from one message to the next until the last page leaves.
 */
#include "app/web/WebActor.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "app/web/PageAudio.h"
#include "app/web/PageRequests.h"
#include "app/web/XrFrame.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/ui/UiInput.h"
#include "platform/vr/CameraRig.h"
#include "platform/vr/PageVrDriver.h"
#include "platform/vr/VrService.h"

namespace cabin::web {

using nlohmann::json;

namespace {
// Messages past this number in one Take are dropped and counted, not kept for the next call.
constexpr size_t cMaxMessagesPerFrame = 32;

// In doubles, so what is sent reads as written (0.8, not 0.800000011920929).
double Round(double v, double step) { return std::round(v / step) / std::round(1 / step); }

json Vec(const platform::Vec3& v, double step) { return {Round(v.x, step), Round(v.y, step), Round(v.z, step)}; }
json Rot(const platform::Quat& q) { return {Round(q.x, 1e-4), Round(q.y, 1e-4), Round(q.z, 1e-4), Round(q.w, 1e-4)}; }

// The headset's tracking space in the world, as the page needs it to place its own poses: its
// raw poses, through the recentre, then the rig.
void AddRig(platform::Runtime& device, PageView& view) {
    auto* vr = device.FindService<platform::VrService>();
    platform::CameraRig* rig = vr ? vr->rig() : nullptr;
    // Without a rig or tracking space no "#Rig" widget is added, and a page that had one is told
    // of its removal by the next diff.
    if (!rig || !rig->trackingSpace()) return;
    const platform::Transform& space = *rig->trackingSpace();
    const platform::Pose& origin = vr->origin();
    // world = space * inverse(origin) * raw
    const platform::Quat turn = space.rotation() * glm::inverse(origin.rotation);
    // The world position of the raw zero point. The recentre turns a raw p into inverse(rotation)
    // * (p - position), which for p = 0 leaves the negated position, turned back. An unturned
    // origin at (1, 0, 2) puts raw zero at (-1, 0, -2) in the tracking space.
    const platform::Vec3 at = space.TransformPoint(glm::inverse(origin.rotation) * -origin.position);
    // One number stands for all three axes, so the rig is expected to be scaled evenly.
    const float scale = space.lossyScale().x;
    view.widgets.push_back({"#Rig", json{{"kind", "Rig"}, {"key", "#Rig"}, {"position", Vec(at, 1e-3)},
                                         {"rotation", Rot(turn)}, {"scale", Round(scale, 1e-3)}}});
}

}  // namespace

WebActor::WebActor(platform::Runtime& device, WebServerOptions options) : mDevice(device), mServer(std::move(options)) {
    platform::Runtime::Scope scope(device);
    auto driver = std::make_unique<platform::PageVrDriver>();
    // The service takes ownership of the driver in the next statement; mDriver is a borrowed
    // pointer, kept for Feed and Lost.
    mDriver = driver.get();
    device.Service<platform::VrService>().SetDriver(std::move(driver));
    mLast.inputFocus = false;
}

WebActor::~WebActor() = default;

bool WebActor::Start(std::string& error) {
    if (!mServer.Start(error)) return false;
    mServer.SetStatus(json{{"t", "status"}, {"pilot", "page"}, {"text", "You play the VR player."}}.dump());
    return true;
}

std::string WebActor::Url() const {
    std::string host = mServer.bindAddress();
    // A wildcard address means listening on every interface and is nothing a browser can open, so
    // a text for the reader to replace is put in. An IPv6 address gets brackets to keep its colons
    // apart from the port.
    if (host == "0.0.0.0" || host == "::") host = "THIS-MACHINE'S-ADDRESS";
    else if (host.find(':') != std::string::npos) host = "[" + host + "]";
    return "http://" + host + ":" + std::to_string(mServer.port()) + "/vr/";
}

void WebActor::Frame() {
    // The world drawn from the scene stream, while a page is there to draw it.
    if (mServer.openPages() > 0) {
        // A wanted snapshot takes the place of this frame's diff and becomes the base for later
        // ones. With no page open neither is built, and what changes meanwhile shows up in the
        // next message.
        if (mServer.TakeSceneWanted()) mServer.PublishScene(mScene.Snapshot(mDevice));
        else if (std::string diff = mScene.Frame(mDevice); !diff.empty()) mServer.PublishScene(std::move(diff));
    }
    Publish();
    Haptics();
    Take();
}

void WebActor::Take() {
    std::vector<PageMessage> messages = mServer.Take();
    size_t handled = 0;
    for (const PageMessage& m : messages) {
        if (handled++ >= cMaxMessagesPerFrame || !m.controlling) {
            ++mDropped;
            continue;
        }
        // mLast goes in because a frame may leave out what hasn't changed; the result is fed to
        // the driver below only if the message was a good frame.
        const VrRequest request = ReadVrRequest(m.text, mLast);
        if (request.kind == VrRequest::Kind::Tap) {
            Tap(request.path);
            continue;
        }
        if (request.kind == VrRequest::Kind::None) {
            ++mDropped;
            continue;
        }
        if (request.kind == VrRequest::Kind::BadFrame) {
            // The counter covers drops of every sort, so the warning appears only when a bad frame
            // is the very first drop, and at most once.
            if (mDropped++ == 0) {
                platform::Runtime::Scope scope(mDevice);
                platform::Log::Warning("VR PAGE: dropped a frame whose " + request.error + " is out of range or malformed");
            }
            continue;
        }
        mDriver->Feed(mLast);
        mLastArrival = std::chrono::steady_clock::now();
        ++mApplied;
        // Told once per stay: the flag is reset when the last page leaves.
        if (!mSaidConnected) {
            mSaidConnected = true;
            Say("a page puts the headset on");
        }
    }
    const bool open = mServer.openPages() > 0;
    // True only in the call that finds the last page gone. Buttons and focus are cleared in mLast
    // as well, or a new page whose first frame left them out would start with the old ones held.
    if (mHadPage && !open) {
        mDriver->Lost();
        mLast.buttons = 0;
        mLast.inputFocus = false;
        mSaidConnected = false;
        Say("the page takes the headset off");
    }
    mHadPage = open;
}

void WebActor::Pilot(const platform::VrFrameInput& hands) {
    if (mServer.openPages() == 0) return;
    json message = WriteXrFrame(hands);
    message["t"] = "pilot";
    if (!mPilotTaps.empty()) message["taps"] = std::move(mPilotTaps);
    mPilotTaps.clear();
    mServer.Send(message.dump());
}

// The path comes from the page, so it is checked against the last published view before the UI is
// asked. A press that isn't delivered counts as dropped too.
void WebActor::Tap(const std::string& path) {
    // A press of the trigger with the ray on a button of a panel the page was shown.
    if (!mShown.Allows(mShown.tappable, path)) {
        ++mDropped;
        return;
    }
    platform::Runtime::Scope scope(mDevice);
    if (platform::UiInput::Tap(path) != platform::UiInputResult::Delivered) {
        ++mDropped;
        return;
    }
    // Only the part after the last slash is told, so "Menu/Start" reads "Start"; a path with no
    // slash is given whole.
    Say("the page presses " + path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1));
}

void WebActor::Publish() {
    PageView view = ReadWorldPanels(mDevice);
    {
        platform::Runtime::Scope scope(mDevice);
        AddRig(mDevice, view);
        AddAudioSources(mDevice, view);
    }
    // Each start of a sound, for the timeline: what a person in the headset hears.
    for (const PageWidget& w : view.widgets) {
        if (w.doc.value("kind", "") != "AudioSource") continue;
        int& plays = mSoundPlays[w.key];
        const int now = w.doc.value("plays", 0);
        // Several starts between two frames give a single line, as when the count goes from 2 to
        // 4. A count that falls is stored without a line.
        if (now > plays) Say("sound \"" + w.doc.value("clip", "") + "\" starts");
        plays = now;
    }
    if (!mPublished) {
        // The first view has nothing to differ from, so it is published with an empty diff.
        mServer.Publish(FullMessage(view, ++mSeq).dump(), {});
        mPublished = true;
    } else {
        // The next number is only tried here; mSeq moves on if something changed, so the published
        // numbers run without gaps. The full text and the diff then carry the same number.
        json diff = DiffMessage(mShown, view, mSeq + 1);
        if (!diff.is_null()) {
            ++mSeq;
            mServer.Publish(FullMessage(view, mSeq).dump(), diff.dump());
        }
    }
    // Must come last: the diff above needs the old view, and from here on taps are judged by the
    // new one.
    mShown = std::move(view);
}

void WebActor::Haptics() {
    auto* vr = mDevice.FindService<platform::VrService>();
    if (!vr) return;
    const platform::VrController hands[2] = {platform::VrController::LTouch, platform::VrController::RTouch};
    for (int i = 0; i < 2; ++i) {
        const platform::Vibration v = vr->vibration(hands[i]);
        // Compared before rounding and sent only on a change, which includes the drop to zero that
        // ends a pulse.
        if (v.amplitude == mSentVibration[i].amplitude && v.frequency == mSentVibration[i].frequency) continue;
        mSentVibration[i] = v;
        mServer.Send(json{{"t", "haptic"},
                          {"hand", i == 0 ? "left" : "right"},
                          {"amplitude", Round(v.amplitude, 0.01)},
                          {"frequency", Round(v.frequency, 0.01)}}
                         .dump());
    }
}

}  // namespace cabin::web
