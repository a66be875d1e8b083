#include "app/play/actor/ManualHeadset.h"

#include <cstdio>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "app/play/actor/ItemGestures.h"
#include "app/play/actor/LocomotionGestures.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/vr/CameraRig.h"
#include "platform/vr/VrDriver.h"
#include "platform/vr/VrService.h"

namespace cabin::play::actor {

using Hand = ItemGestures::Hand;
using platform::Vec3;

namespace {

constexpr double cDefaultWalkSeconds = 3.0;
constexpr float cDefaultTeleportMetres = 2.0f;

const char* cHelp =
    "Headset:\n"
    "  grab THING          step up to THING (torch, map) and take it in the right hand\n"
    "  let go              open the right hand (the torch and map go back on the belt)\n"
    "  walk [SECONDS] [back|left|right]  hold a trigger and swing the arms (default 3 s, ahead)\n"
    "  switch              B: switch between walking and teleporting\n"
    "  teleport [METRES]   aim the right stick at the floor ahead (default 2 m) and let go\n"
    "  turn left|right     push the right stick to one side\n"
    "  menu                Start: open or close the menu on the hand\n"
    "  belt                A: show or hide the tool belt\n";

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Where a thing a person names lies: the kit beside them, their belt, else anything so named.
platform::GameObject* Thing(const std::string& name) {
    if (name.empty()) return nullptr;
    std::string title = Lower(name);
    title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
    for (const std::string& path : {"PlayerKit/" + title, "VRBody/VRRig/ToolBelt/" + title + "Slot/" + title, title})
        if (auto* thing = platform::GameObject::Find(path)) return thing;
    return nullptr;
}

}  // namespace

ManualHeadset::ManualHeadset(platform::Runtime& device) : mDevice(device) {
    platform::Runtime::Scope scope(device);
    auto driver = std::make_unique<platform::ScriptedVrDriver>();
    driver->state.inputFocus = true;  // on the person's head
    driver->state.head.position = {0, 1.6f, 0};
    driver->state.leftHand.position = {-0.2f, 1.0f, 0.2f};
    driver->state.rightHand.position = {0.2f, 1.0f, 0.2f};
    mDriver = driver.get();
    device.Service<platform::VrService>().SetDriver(std::move(driver));
    mHands = std::make_unique<ItemGestures>(device, *mDriver);
    mLegs = std::make_unique<LocomotionGestures>(device, *mDriver);
}

ManualHeadset::~ManualHeadset() = default;

const char* ManualHeadset::Help() { return cHelp; }

bool ManualHeadset::Busy() const { return mReaching || mHands->Busy() || mLegs->Busy(); }

void ManualHeadset::Frame() {
    mHands->Frame();
    mLegs->Frame();
    if (!mReaching || mHands->Busy()) return;
    // Stepped up to it: reach out and grip.
    platform::Runtime::Scope scope(mDevice);
    platform::GameObject* thing = mReaching.get();
    mReaching.Reset();
    mHands->Grab(Hand::Right, thing->transform().position());
}

float ManualHeadset::Facing() const {
    platform::Runtime::Scope scope(mDevice);
    auto* vr = mDevice.FindService<platform::VrService>();
    platform::CameraRig* rig = vr ? vr->rig() : nullptr;
    if (!rig || !rig->centerEyeAnchor()) return 0;
    const Vec3 ahead = rig->centerEyeAnchor()->forward();
    return std::atan2(ahead.x, ahead.z) * 57.29578f;
}

bool ManualHeadset::Grab(const std::string& what, std::string& answer) {
    platform::Runtime::Scope scope(mDevice);
    platform::GameObject* thing = Thing(what);
    if (!thing || !thing->activeInHierarchy()) {
        answer = "You see no " + (what.empty() ? std::string("such thing") : what) + " here.\n";
        return true;
    }
    if (mHands->Holding(Hand::Right)) {
        answer = "Your right hand is full: let go first.\n";
        return true;
    }
    const Vec3 at = thing->transform().position();
    if (mHands->InReach(at)) {
        mHands->Grab(Hand::Right, at);
        answer = "You grip the " + what + " in your right hand.\n";
        return true;
    }
    mHands->StepTowards(at);
    mReaching.Reset(thing);
    answer = "You step towards the " + what + " and reach for it.\n";
    return true;
}

bool ManualHeadset::Run(const std::string& verb, const std::string& rest, std::string& answer) {
    const std::string arg = Lower(rest);
    if (verb == "grab" || verb == "take") return Grab(arg, answer);
    if ((verb == "let" && arg == "go") || verb == "drop" || verb == "release") {
        answer = mHands->Holding(Hand::Right) ? "You let go of what your right hand holds.\n" : "Your right hand holds nothing.\n";
        mHands->Release(Hand::Right);
        mHands->Rest(Hand::Right);
        return true;
    }
    if (verb == "walk") {
        double seconds = cDefaultWalkSeconds;
        float turn = 0;
        size_t from = 0;
        while (from < arg.size()) {
            const size_t space = arg.find(' ', from);
            const std::string word = arg.substr(from, space == std::string::npos ? std::string::npos : space - from);
            from = space == std::string::npos ? arg.size() : space + 1;
            if (word == "back") turn = 180;
            else if (word == "left") turn = -90;
            else if (word == "right") turn = 90;
            else if (const double s = std::atof(word.c_str()); s > 0 && s <= 60) seconds = s;
        }
        mLegs->Walk(Facing() + turn, seconds);
        char line[96];
        std::snprintf(line, sizeof line, "You hold a trigger and swing your arms for %.0f s%s.\n", seconds,
                      turn == 180 ? ", backwards" : turn < 0 ? ", to the left" : turn > 0 ? ", to the right" : "");
        answer = line;
        return true;
    }
    if (verb == "switch") {
        mLegs->SwitchMovement();
        answer = "You press B: the way you move switches.\n";
        return true;
    }
    if (verb == "teleport") {
        const float metres = static_cast<float>(std::atof(arg.c_str()));
        const float distance = metres > 0.3f && metres <= 10 ? metres : cDefaultTeleportMetres;
        mLegs->Teleport(distance);
        char line[96];
        std::snprintf(line, sizeof line, "You aim the right stick %.1f m ahead and let go.\n", distance);
        answer = line;
        return true;
    }
    if (verb == "turn") {
        if (arg != "left" && arg != "right") {
            answer = "Turn left or turn right.\n";
            return true;
        }
        mLegs->Turn(arg == "right");
        answer = "You turn " + arg + " on the right stick.\n";
        return true;
    }
    if (verb == "menu") {
        mLegs->PressMenu();
        answer = "You press the menu button.\n";
        return true;
    }
    if (verb == "belt") {
        mHands->PressInventory();
        answer = "You press the belt button.\n";
        return true;
    }
    return false;
}

}  // namespace cabin::play::actor
