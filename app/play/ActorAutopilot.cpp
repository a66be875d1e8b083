/*
 * Plays the VR side of a session by moving a scripted head and hands and pressing controller
 * buttons. Autopilot::Tick runs EveryFrame each frame to move the gestures on, and at each glance
 * calls Act, which picks one thing to do. Act gives the game pilot the first say, then waits for
 * running gestures, then works through the warning, the replay question, the information panel and
 * the tutorial instruction. Follow turns an instruction into gestures; mFollowing, mStage and
 * mStageAt carry its progress from one glance to the next. The pilots and gestures share one
 * driver, whose state is also what hands() returns.
 */
#include "app/play/ActorAutopilot.h"

#include <algorithm>

#include "app/play/actor/ItemGestures.h"
#include "app/play/actor/LocomotionGestures.h"
#include "platform/core/GameObject.h"
#include "app/play/actor/GamePilot.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/vr/VrDriver.h"
#include "platform/vr/VrService.h"

namespace cabin::play {

using actor::ItemGestures;
using Hand = ItemGestures::Hand;
using platform::Vec3;

namespace {
constexpr double cReadingSeconds = 2.0;
constexpr double cDecideSeconds = 1.5;
constexpr double cWalkSeconds = 2.5;     // a few steps' jog on the spot
constexpr double cRetrySeconds = 4.0;    // nothing happened: try the instruction again
constexpr float cMovedMetres = 0.3f;     // a teleport that went moves the view at least this far
constexpr const char* kTorch = "PlayerKit/Torch";
constexpr const char* kMap = "PlayerKit/Map";
constexpr const char* kHead = "VRBody/VRRig/TrackingSpace/CenterEyeAnchor";
}  // namespace

// The raw mDriver pointer is taken before the unique_ptr is moved, since the game pilot, the
// gestures and hands() keep working on the same object whoever owns it. With the headset on the
// device the VrService receives ownership, so the driver must stay installed there as long as this
// autopilot is used.
ActorAutopilot::ActorAutopilot(platform::Runtime& device, Headset headset) : Autopilot(device) {
    platform::Runtime::Scope scope(device);
    auto driver = std::make_unique<platform::ScriptedVrDriver>();
    driver->state.inputFocus = true;  // the headset is on the player's head
    // Standing up, hands by the sides.
    driver->state.head.position = {0, 1.6f, 0};
    driver->state.leftHand.position = {-0.2f, 1.0f, 0.2f};
    driver->state.rightHand.position = {0.2f, 1.0f, 0.2f};
    mDriver = driver.get();
    mGame = std::make_unique<actor::GamePilot>(device, *mDriver);
    mGame->SetNarrator([this](const std::string& line) { Say(line); });
    if (headset == Headset::OnTheDevice) device.Service<platform::VrService>().SetDriver(std::move(driver));
    else mOwnDriver = std::move(driver);
    mHands = std::make_unique<ItemGestures>(device, *mDriver);
    mHands->LookWhereTheHandsGo(true);
    mLegs = std::make_unique<actor::LocomotionGestures>(device, *mDriver);
}

// Defined here because the header only forward-declares the driver, gesture and pilot types, and
// unique_ptr needs them complete to delete them.
ActorAutopilot::~ActorAutopilot() = default;

const platform::VrFrameInput& ActorAutopilot::hands() const { return mDriver->state; }

void ActorAutopilot::EveryFrame() {
    mHands->Frame();
    mLegs->Frame();
    mGame->Frame();
}

// While this is true Act starts nothing new, so a gesture finishes before its result is judged.
bool ActorAutopilot::Busy() const { return mHands->Busy() || mLegs->Busy(); }

// Leaves `where` untouched when the object is not found, so callers check the result or bring
// their own default.
bool ActorAutopilot::Seen(const std::string& path, Vec3& where) const {
    platform::GameObject* thing = platform::GameObject::Find(path);
    if (!thing) return false;
    where = thing->transform().position();
    return true;
}

void ActorAutopilot::Act() {
    const auto* name = mScreen.Find("Text", "RoomNamePaper/Note/RoomName");
    const std::string seen = name && !name->text.empty() ? name->text : std::string();
    // Compared with the last name, so it is announced once per change. When the paper goes out of
    // view mSpoken becomes empty, and the same name is read out again on its return.
    if (seen != mSpoken) {
        mSpoken = seen;
        if (!seen.empty()) Say("reads out the room name \"" + seen + "\"");
    }
    // The game takes over from the knock on; what the tutorial's gestures were doing is over.
    if (mGame->Act(mScreen)) return;
    if (Busy()) return;
    if (const auto* cont = mScreen.Find("Button", "/Warning/ContinueButton"); cont && cont->interactable) {
        // The first sighting only starts the clock. Tap forgets the path again, so a button that
        // stays up is pressed anew only after another full reading time.
        if (SeenFor(cont->path, cReadingSeconds)) Tap(cont->path, "\"I understand\" on the warning");
        return;
    }
    if (const auto* skip = mScreen.ButtonLabelled("Skip")) {
        if (SeenFor(skip->path, cDecideSeconds)) Tap(skip->path, "\"Skip\" on the replay question");
        return;
    }
    if (const auto* close = mScreen.Find("Button", "/ActorMenu/CloseButton"); close && close->interactable) {
        if (SeenFor(close->path, cReadingSeconds)) Tap(close->path, "\"Close\" on the information panel");
        return;
    }
    const auto* popUp = mScreen.Find("Text", "/HowToPlay/Title");
    const auto* message = mScreen.Find("Text", "/GameLoop/Message/MessageText");
    std::string instruction;
    // The pop-up wins over the message line once it has been read; until then an already read
    // message still counts. The time belongs to the widget's path, not its words, so new text in a
    // widget that stayed in view is followed without a fresh wait.
    if (popUp && !popUp->text.empty() && SeenFor(popUp->path, cReadingSeconds)) instruction = popUp->text;
    else if (message && !message->text.empty() && SeenFor(message->path, cReadingSeconds)) instruction = message->text;
    // This also runs when the instruction disappears, because an empty string differs from
    // mFollowing too.
    if (instruction != mFollowing && !mFollowing.empty() && mHands->Holding(Hand::Right)) {
        // Done with what it was taken for: it goes back on the belt.
        Say("lets go of what it holds");
        mHands->Release(Hand::Right);
        mHands->Rest(Hand::Right);
    }
    if (instruction.empty()) return;
    // mFollowing survives a gap without instructions, so the same instruction coming back carries
    // on at its old stage; only a different one starts from stage 0.
    if (instruction != mFollowing) {
        mFollowing = instruction;
        mStage = 0;
        mStageAt = Now();
    }
    Follow(instruction);
}

// Makes one move per call: a step while the item is out of reach, otherwise the grab. It relies on
// being called again at later glances until the item is held.
bool ActorAutopilot::TakeFromTheCrate(const std::string& item) {
    Vec3 at;
    if (!Seen(item, at)) return false;  // not there (yet), or already on the belt
    if (!mHands->InReach(at)) {
        mHands->StepTowards(at);
        return true;
    }
    // The name is what follows the last slash: "PlayerKit/Torch" is announced as "Torch".
    Say("reaches for the " + item.substr(item.rfind('/') + 1) + " and grips it");
    mHands->Grab(Hand::Right, at);
    return true;
}

bool ActorAutopilot::Follow(const std::string& instruction) {
    const double since = Now() - mStageAt;
    auto next = [this] {
        ++mStage;
        mStageAt = Now();
    };
    if (instruction == "Pick up the torch") {
        // Holding the torch should bring up the next instruction. If this one still stands after
        // four seconds, the hand lets go and reaches again in the same call.
        if (mHands->Holding(Hand::Right) && since < cRetrySeconds) return true;
        if (mHands->Holding(Hand::Right)) mHands->Release(Hand::Right);  // something else came up
        mStageAt = Now();
        return TakeFromTheCrate(kTorch);
    }
    if (instruction == "Put the torch away") {
        if (!mHands->Holding(Hand::Right)) return true;
        Say("lets go of the torch");
        mHands->Release(Hand::Right);
        mHands->Rest(Hand::Right);
        return true;
    }
    if (instruction == "Walk") {
        // The walk lasts 2.5 seconds and the retry waits for 4 from its start, which leaves 1.5
        // seconds for the instruction to change before jogging again.
        if (mStage > 0 && since < cRetrySeconds) return true;
        // Away from the crate, where the path is clear.
        Vec3 crate, head;
        float heading = 180;
        if (Seen(kTorch, crate) && Seen(kHead, head)) heading = actor::LocomotionGestures::HeadingTo(crate, head);
        Say("holds a trigger and swings the arms");
        mLegs->Walk(heading, cWalkSeconds);
        next();
        return true;
    }
    if (instruction == "Switch how you move") {
        if (mStage > 0 && since < cRetrySeconds) return true;
        Say("presses B to switch to teleporting");
        mLegs->SwitchMovement();
        next();
        return true;
    }
    if (instruction == "Teleport and turn") {
        // Stage 0 aims, 1 checks that the view moved, 2 turns left, 3 turns right, and 4 waits. If
        // the instruction is still up four seconds after the right turn, the whole round starts
        // again.
        if (mStage == 0 || (mStage >= 4 && since >= cRetrySeconds)) {
            // Each time the view stayed put, the marker was not on the floor: aim closer.
            Vec3 crate;
            Seen(kHead, mAimedFrom);
            // The limit shrinks with each miss: 2.5 m at first, then 1.25 m, then about 0.83 m.
            // The count is not reset when a teleport succeeds, so later aims stay short.
            const float atMost = 2.5f / static_cast<float>(1 + mMissedTeleports);
            Say("aims the right stick at the floor and lets go");
            if (Seen(kTorch, crate)) {
                mLegs->TeleportTowards(crate, 1.0f, atMost);
            } else {
                mLegs->Teleport(std::min(2.0f, atMost));
            }
            mStage = 1;
            mStageAt = Now();
        } else if (mStage == 1) {
            Vec3 head;
            Seen(kHead, head);
            // Height is left out so that only movement across the floor counts. A shift of 0.2 m
            // in both x and z is about 0.28 m, under the 0.3 m limit, and is taken as a miss.
            const Vec3 moved{head.x - mAimedFrom.x, 0, head.z - mAimedFrom.z};
            if (glm::length(moved) < cMovedMetres) {
                Say("is still where it stood: the teleport did not go; aims again, closer");
                ++mMissedTeleports;
                mStage = 0;
                return true;
            }
            next();
        } else if (mStage == 2) {
            Say("turns left on the right stick");
            mLegs->Turn(false);
            next();
        } else if (mStage == 3) {
            Say("turns right on the right stick");
            mLegs->Turn(true);
            next();
        }
        return true;
    }
    // Matches any wording that contains "map" in lower case, so it comes after the exact
    // instructions. The map is held for at least 1.5 seconds, as if looked at, before it is let
    // go.
    if (instruction.find("map") != std::string::npos) {
        if (mHands->Holding(Hand::Right)) {
            if (since < cDecideSeconds) return true;
            Say("lets go of the map");
            mHands->Release(Hand::Right);
            mHands->Rest(Hand::Right);
            return true;
        }
        mStageAt = Now();
        return TakeFromTheCrate(kMap);
    }
    return false;
}

}  // namespace cabin::play
