/*
 * Lets a person play with a headset by typing words. Run() turns a verb into a gesture of the
 * hands or legs, or into a Task for an errand with several steps: going up to a thing, reaching
 * for it, seeing what came of it. Frame() moves the gestures on first, then the Task, and once
 * nothing is busy adds a description of the surroundings if one is due. Refusals come back at once
 * in Run()'s answer, while later outcomes gather in a report that TakeReport() empties. There is
 * one Task at a time, and mHeld keeps the words for what each hand took.
 */
#include "app/play/actor/ManualHeadset.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/play/actor/LocomotionGestures.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/vr/CameraRig.h"
#include "platform/vr/VrDriver.h"
#include "platform/vr/VrService.h"

namespace cabin::play::actor {

using platform::Vec3;

namespace {

constexpr double cDefaultWalkSeconds = 3.0;
constexpr float cDefaultTeleportMetres = 2.0f;
constexpr float cStepUpMetres = 4.0f;     // how far a person steps up to something they name
constexpr double cSettleSeconds = 0.6;    // a door swinging, a padlock springing, a knock heard
constexpr double cPadlockSeconds = 1.5;   // the key held in the padlock before giving up
constexpr double cGripSeconds = 0.25;     // a handle held before the hand lets go
constexpr float cDoorwayMetres = 6.0f;    // how far off a doorway may be to walk through it
constexpr float cBeforeDoorway = 0.7f;    // where one lines up with a doorway, and gets to past it
constexpr float cPastDoorway = 0.9f;
constexpr double cStuckSeconds = 2.5;     // no headway for so long: something is in the way
constexpr float cNoFurther = 0.5f;        // metres a second of walking: a walk that got less far was stopped

// The 3 s and 2 m are written out here and have to change along with cDefaultWalkSeconds and
// cDefaultTeleportMetres. Run() knows a few more words than these, such as drop, release and look
// around.
const char* cHelp =
    "Headset:\n"
    "  grab THING          step up to THING (torch, map) and take it in the right hand\n"
    "  take key            step up to the key in view and take it in the left hand\n"
    "  knock               step up to the front door's knocker and knock with the left hand\n"
    "  open [DOOR]         take the handle of the nearest door (or the one named: kitchen, bedroom, front)\n"
    "                      and pull or push it; also: handle [DOOR]\n"
    "  unlock [DOOR]       put the key in your hand into the padlock on the nearest door\n"
    "  let go [left|right] open a hand (the last one that took something); the torch and map go back on the belt\n"
    "  where               where you stand, which way you face, what is in reach and near\n"
    "  walk [SECONDS] [back|left|right|north|north-east|...]  hold a trigger and swing the arms\n"
    "                      (default 3 s, ahead)\n"
    "  walk through [DOOR] line up with the nearest open doorway (or the one named) and walk through it\n"
    "  switch              B: switch between walking and teleporting\n"
    "  teleport [METRES]   aim the right stick at the floor ahead (default 2 m) and let go\n"
    "  turn left|right     push the right stick to one side\n"
    "  menu                Start: open or close the menu on the hand\n"
    "  belt                A: show or hide the tool belt\n";

std::string Lower(std::string text) {
    // std::tolower is undefined for a negative char, hence the cast to unsigned char first.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

const char* HandName(ItemGestures::Hand hand) { return hand == ItemGestures::Hand::Left ? "left" : "right"; }
// The place of a hand in mHeld; Door() relies on 0 being left and 1 being right.
int Index(ItemGestures::Hand hand) { return hand == ItemGestures::Hand::Left ? 0 : 1; }

// Where a thing a person names lies: the kit beside them, their belt, else anything so named.
platform::GameObject* Thing(const std::string& name) {
    if (name.empty()) return nullptr;
    std::string title = Lower(name);
    title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
    // "torch" is looked up as PlayerKit/Torch, then as VRBody/VRRig/ToolBelt/TorchSlot/Torch, then
    // as plain Torch, and the first one found wins.
    for (const std::string& path : {"PlayerKit/" + title, "VRBody/VRRig/ToolBelt/" + title + "Slot/" + title, title})
        if (auto* thing = platform::GameObject::Find(path)) return thing;
    return nullptr;
}

// A compass word's eighth of the circle from north, clockwise; -1 for another word.
int Compass(const std::string& word) {
    // The order carries the meaning: Run() multiplies the index by 45, so south-east, at 3, is 135
    // degrees.
    static const char* cWays[] = {"north", "north-east", "east", "south-east", "south", "south-west", "west", "north-west"};
    for (int i = 0; i < 8; ++i)
        if (word == cWays[i]) return i;
    return -1;
}

}  // namespace

ManualHeadset::ManualHeadset(platform::Runtime& device) : mDevice(device) {
    platform::Runtime::Scope scope(device);
    auto driver = std::make_unique<platform::ScriptedVrDriver>();
    driver->state.inputFocus = true;  // on the person's head
    driver->state.head.position = {0, 1.6f, 0};
    driver->state.leftHand.position = {-0.2f, 1.0f, 0.2f};
    driver->state.rightHand.position = {0.2f, 1.0f, 0.2f};
    // Taken before the move, because the driver is handed to the service on the next line. Both
    // gesture objects keep a reference to it, so it has to live as long as they are used.
    mDriver = driver.get();
    device.Service<platform::VrService>().SetDriver(std::move(driver));
    mHands = std::make_unique<ItemGestures>(device, *mDriver);
    mLegs = std::make_unique<LocomotionGestures>(device, *mDriver);
    mAround = std::make_unique<Surroundings>(device);
}

ManualHeadset::~ManualHeadset() = default;

const char* ManualHeadset::Help() { return cHelp; }

// A Task counts even while hands and legs are still, as when a door is given time to settle, so
// the description cannot come in the middle of an errand.
bool ManualHeadset::Busy() const { return mTask || mHands->Busy() || mLegs->Busy(); }

double ManualHeadset::Now() const { return mDevice.time().time; }

std::string ManualHeadset::TakeReport() {
    std::string report;
    // Swapping leaves mReport empty, so each line is handed out once.
    report.swap(mReport);
    return report;
}

void ManualHeadset::Frame() {
    // The gestures go first, so Advance() sees in the same frame that a hand has arrived.
    mHands->Frame();
    mLegs->Frame();
    if (mTask) {
        platform::Runtime::Scope scope(mDevice);
        Advance();
    }
    // Held back until every gesture and Task is over, so the description tells where the person
    // ended up and follows the Task's own line.
    if (mReportDue && !Busy()) {
        mReportDue = false;
        platform::Runtime::Scope scope(mDevice);
        if (mWalking) {
            mWalking = false;
            const Vec3 now = Eyes();
            const float got = std::hypot(now.x - mWalkFrom.x, now.z - mWalkFrom.z);
            // Measured straight from the start: a 3 s walk has to cover 1.5 m, so one that got 1.2
            // m is reported as stopped.
            if (got < cNoFurther * static_cast<float>(mWalkSeconds)) {
                char line[96];
                std::snprintf(line, sizeof line, "Something stops you: you get no further than %.1f m.\n", got);
                mReport += line;
            }
        }
        mReport += mAround->Describe(*mHands, Eyes(), Facing());
    }
}

Vec3 ManualHeadset::Eyes() const {
    platform::Runtime::Scope scope(mDevice);
    auto* vr = mDevice.FindService<platform::VrService>();
    platform::CameraRig* rig = vr ? vr->rig() : nullptr;
    return rig && rig->centerEyeAnchor() ? rig->centerEyeAnchor()->position() : Vec3(0);
}

float ManualHeadset::Facing() const {
    platform::Runtime::Scope scope(mDevice);
    auto* vr = mDevice.FindService<platform::VrService>();
    platform::CameraRig* rig = vr ? vr->rig() : nullptr;
    if (!rig || !rig->centerEyeAnchor()) return 0;
    const Vec3 ahead = rig->centerEyeAnchor()->forward();
    // Along +z is 0 and along +x is 90, in a range of -180 to 180.
    return std::atan2(ahead.x, ahead.z) * 57.29578f;
}

// Goes by the grips, not by mHeld. When both hands are full it returns false and leaves `hand` as
// it was.
bool ManualHeadset::FreeHand(Hand& hand, bool preferLeft) const {
    const Hand first = preferLeft ? Hand::Left : Hand::Right, second = preferLeft ? Hand::Right : Hand::Left;
    if (!mHands->Holding(first)) return hand = first, true;
    if (!mHands->Holding(second)) return hand = second, true;
    return false;
}

// An empty answer means one of two things: the straight way up to the thing will do, or no better
// place was found. Begin() heads straight for the thing in both cases.
std::optional<Vec3> ManualHeadset::StandingPlace(const Vec3& thing, float within) {
    mPlan.Survey(mDevice);
    const Vec3 eyes = Eyes();
    const Vec3 here{eyes.x, 0, eyes.z}, at{thing.x, 0, thing.z};
    const float gap = glm::length(here - at);
    // The spot tried first lies `within` metres from the thing, on the line to the person: from 2
    // m off with 0.45 wanted, that is 0.225 of the line, counted from the thing. Under a
    // millimetre there is no direction to scale, so the search is left out.
    if (gap < 1e-3f || mPlan.Free(at + (here - at) * (within / gap))) return std::nullopt;
    // 0.65 m, a little under arm's length, so that stopping slightly off the spot still leaves the
    // thing in reach.
    const float reach = ItemGestures::cArmReach - 0.1f;
    std::optional<Vec3> best;
    float nearest = 1e9f;
    for (float dx = -reach; dx <= reach; dx += RoutePlanner::cCell)
        for (float dz = -reach; dz <= reach; dz += RoutePlanner::cCell) {
            const Vec3 p = at + Vec3(dx, 0, dz);
            // The grid is a square, so the length test cuts off its corners. Of the free places
            // with the thing in sight, the one nearest to the person wins.
            if (glm::length(p - at) > reach || !mPlan.Free(p) || !mPlan.InSight(p, thing)) continue;
            if (const float d = glm::length(p - here); d < nearest) nearest = d, best = p;
        }
    return best;
}

// Needs task.thing to be set, as its position is read at once. Only the stepping up starts here;
// the hand's part waits in stage 0 until StepTowards is through.
void ManualHeadset::Begin(Task task) {
    const Vec3 at = task.thing->transform().position();
    const float within = task.kind == Kind::Knock ? 0.5f : 0.45f;
    if (!mHands->InReach(at)) {
        // The planner's answer is the very spot to stand on, so the eyes go to within 2 cm of it;
        // the other branch stops `within` metres short of the thing itself.
        if (const auto stand = StandingPlace(at, within)) mHands->StepTowards(*stand, 0.02f);
        else mHands->StepTowards(at, within);
    }
    task.since = Now();
    mTask = std::make_unique<Task>(std::move(task));
}

// Ends the task and puts its outcome in the report, with a capital since names like "the padlock
// on ..." start small. The reset destroys the Task that Advance() and AdvanceThrough() hold by
// reference, so they return straight after calling this and must not touch it again.
void ManualHeadset::Done(const std::string& line) {
    std::string said = line;
    if (!said.empty()) said[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(said[0])));
    mReport += said;
    mTask.reset();
}

void ManualHeadset::Advance() {
    Task& task = *mTask;
    auto* vr = mDevice.FindService<platform::VrService>();
    const auto controller = task.hand == Hand::Left ? platform::VrController::LTouch : platform::VrController::RTouch;
    // Looked at before the wait for the hands, since a knock may be felt while the hand is still
    // moving. Once set it stays set, for stage 2 to read.
    if (vr && vr->vibration(controller).amplitude > 0) task.felt = true;
    // The legs do this one, so it neither waits for the hands nor uses the stages below.
    if (task.kind == Kind::Through) return AdvanceThrough(task);
    if (mHands->Busy()) return;
    platform::GameObject* thing = task.thing.get();
    if (!thing || !thing->activeInHierarchy()) {
        // After the key has been put to it, a vanished padlock may be the success itself, so
        // Unlock goes on and asks the door in stage 1. In stage 0 nothing has been tried yet, and
        // a missing thing ends any task; the code there can count on `thing`.
        if (task.kind != Kind::Unlock || task.stage == 0) return Done("The " + task.what + " is gone.\n");
    }
    switch (task.stage) {
        case 0: {  // stepped up to it
            const Vec3 at = thing->transform().position();
            if (!mHands->InReach(at)) return Done("You cannot reach " + task.what + " from here.\n");
            // Take and Handle close the grip on arrival. Knock needs no grip, and Unlock must keep
            // the one that holds the key.
            if (task.kind == Kind::Take || task.kind == Kind::Handle) mHands->Grab(task.hand, at);
            else mHands->Reach(task.hand, at);
            // Noted before the hand gets there, so that stage 2 can tell whether the pull changed
            // anything.
            if (task.kind == Kind::Handle) task.wasOpen = Surroundings::IsOpen(task.door);
            task.stage = 1;
            task.since = Now();
            return;
        }
        case 1:  // the hand is there
            switch (task.kind) {
                case Kind::Take:
                    mLastGrip = task.hand;
                    // Door() looks for exactly "the key" here, so the words TakeKey() puts in
                    // task.what have to stay the same.
                    mHeld[Index(task.hand)] = task.what;
                    return Done("You take " + task.what + " in your " + HandName(task.hand) + " hand.\n");
                case Kind::Knock:
                    mHands->Rest(task.hand);
                    break;
                case Kind::Handle:
                    // The grip closed this frame: held a moment, so the headset feels it before it opens.
                    if (task.heldSince < 0) task.heldSince = Now();
                    // The stamp is made on the first pass only, so the quarter of a second counts
                    // from the closed grip and not afresh each frame.
                    if (Now() - task.heldSince < cGripSeconds) return;
                    // Opened before the hand goes back, so that the handle is not pulled along to
                    // the side.
                    mHands->Release(task.hand);
                    mHands->Rest(task.hand);
                    break;
                case Kind::Through:
                    break;
                case Kind::Unlock:
                    // Asked every frame, so success is told as soon as the padlock gives. The
                    // hand's entry in mHeld goes too, and a second unlock then asks for another
                    // key.
                    if (!Surroundings::IsPadlocked(task.door)) {
                        mHands->Release(task.hand);
                        mHands->Rest(task.hand);
                        mHeld[Index(task.hand)].clear();
                        return Done("The padlock on " + task.door.name + " springs open; the key is used up.\n");
                    }
                    // The time runs from when the reach was sent, so the hand's way there is part
                    // of the 1.5 s.
                    if (Now() - task.since < cPadlockSeconds) return;
                    mHands->Rest(task.hand);
                    return Done("The key does not open the padlock on " + task.door.name + ".\n");
            }
            task.stage = 2;
            task.since = Now();
            return;
        // Only Knock and Handle come this far; Take and Unlock finish in stage 1.
        case 2:  // the hand is back; what came of it
            if (Now() - task.since < cSettleSeconds) return;
            if (task.kind == Kind::Knock)
                return Done(task.felt ? "You knock on " + task.what + "; you feel it in your hand.\n"
                                      : "You touch " + task.what + ", but it does not knock.\n");
            // The state noted in stage 0 is what counts: a door that was open and is now shut
            // "swings shut", and one that has not changed falls through to the lines below.
            if (Surroundings::IsOpen(task.door) != task.wasOpen)
                return Done(task.door.name + (task.wasOpen ? " swings shut.\n" : " swings open.\n"));
            return Done(task.door.name + (Surroundings::IsPadlocked(task.door) ? " is padlocked and does not give.\n"
                                                                              : " does not give.\n"));
    }
}

// Returns true whatever happens, as the word was understood. A refusal goes into `answer`; an
// empty answer means a task has begun.
bool ManualHeadset::Grab(const std::string& what, std::string& answer) {
    platform::Runtime::Scope scope(mDevice);
    if (what == "key" || what == "the key" || what == "a key") return TakeKey(answer);
    // "handle kitchen" passes on "kitchen". Bare "handle" is only six letters, and min() keeps
    // substr from starting past the end, which would throw; the empty name then stands for the
    // nearest door.
    if (what.rfind("handle", 0) == 0) return Door(Kind::Handle, what.substr(std::min(what.size(), size_t{7})), answer);
    platform::GameObject* thing = Thing(what);
    if (!thing || !thing->activeInHierarchy()) {
        answer = "You see no " + (what.empty() ? std::string("such thing") : what) + " here.\n";
        return true;
    }
    if (mHands->Holding(Hand::Right)) {
        answer = "Your right hand is full: let go first.\n";
        return true;
    }
    Task task;
    task.kind = Kind::Take;
    task.hand = Hand::Right;
    task.thing.Reset(thing);
    task.what = "the " + Lower(thing->name());
    Begin(std::move(task));
    return true;
}

bool ManualHeadset::TakeKey(std::string& answer) {
    const Vec3 eyes = Eyes();
    Surroundings::Thing key;
    // The first hit is taken as the nearest, so this counts on Around() listing things by
    // distance. It looks as far as 20 m, well beyond stepping up, so that a key too far off can be
    // answered with its distance.
    for (const auto& t : mAround->Around(*mHands, eyes, 20.0f))
        if (t.name.rfind("a key", 0) == 0) {
            key = t;
            break;
        }
    if (!key.object) {
        answer = "You see no key here.\n";
        return true;
    }
    if (key.distance > cStepUpMetres) {
        char text[160];
        std::snprintf(text, sizeof text, "The nearest key is %.1f m away: walk closer first.\n", key.distance);
        answer = text;
        return true;
    }
    Task task;
    task.kind = Kind::Take;
    // The left hand is asked for first, which leaves the right one for the torch or map, as Grab()
    // takes those with the right hand only.
    if (!FreeHand(task.hand, true)) {
        answer = "Both your hands are full: let go first.\n";
        return true;
    }
    task.thing = key.object;
    task.what = "the key";
    Begin(std::move(task));
    return true;
}

bool ManualHeadset::Knock(std::string& answer) {
    platform::Runtime::Scope scope(mDevice);
    const Vec3 eyes = Eyes();
    Surroundings::Thing knocker;
    for (const auto& t : mAround->Around(*mHands, eyes, 60.0f))
        if (t.name.size() >= 8 && t.name.compare(t.name.size() - 8, 8, " knocker") == 0) {
            knocker = t;
            break;
        }
    if (!knocker.object) {
        answer = "You see no knocker here.\n";
        return true;
    }
    if (knocker.distance > cStepUpMetres) {
        // The direction is a heading from the eyes: a knocker 3 m along +x, with no difference in
        // z, gives 90 degrees for Surroundings::Facing to put into words.
        char text[200];
        std::snprintf(text, sizeof text, "%s is %.1f m away, to the %s: walk closer first.\n", knocker.name.c_str(),
                      knocker.distance,
                      Surroundings::Facing(std::atan2(knocker.object->transform().position().x - eyes.x,
                                                      knocker.object->transform().position().z - eyes.z) *
                                           57.29578f)
                          .c_str());
        answer = text;
        answer[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(answer[0])));
        return true;
    }
    Task task;
    task.kind = Kind::Knock;
    if (!FreeHand(task.hand, true)) {
        answer = "Both your hands are full: let go first.\n";
        return true;
    }
    task.thing = knocker.object;
    task.what = knocker.name;
    Begin(std::move(task));
    return true;
}

bool ManualHeadset::Door(Kind kind, const std::string& words, std::string& answer) {
    platform::Runtime::Scope scope(mDevice);
    Surroundings::Door door;
    std::string named = words;
    while (!named.empty() && named.front() == ' ') named.erase(0, 1);
    // From "handle of kitchen" Grab() passes on "of kitchen", and this leaves "kitchen".
    if (named.rfind("of ", 0) == 0) named.erase(0, 3);
    if (!mAround->FindDoor(named, Eyes(), cStepUpMetres, door)) {
        answer = named.empty() ? "There is no door within a few steps.\n" : "There is no " + named + " door within a few steps.\n";
        return true;
    }
    Task task;
    task.kind = kind;
    task.door = door;
    if (kind == Kind::Unlock) {
        if (!door.padlock) {
            answer = "There is no padlock on " + door.name + ".\n";
            return true;
        }
        // The key goes in from the hand that holds it.
        if (mHeld[0] == "the key") task.hand = Hand::Left;
        else if (mHeld[1] == "the key") task.hand = Hand::Right;
        else {
            answer = "You hold no key: take key first.\n";
            return true;
        }
        // The target is the padlock, not the key: the hand that has the key reaches for it with
        // its grip unchanged, so no free hand is asked for.
        task.thing = door.padlock;
        task.what = "the padlock on " + door.name;
    } else {
        if (!door.handle) {
            answer = door.name + " has no handle.\n";
            return true;
        }
        // Left comes first unless mHeld has something in it; FreeHand() then goes by the grips and
        // falls back to the other hand.
        if (!FreeHand(task.hand, mHeld[0].empty())) {
            answer = "Both your hands are full: let go first.\n";
            return true;
        }
        task.thing = door.handle;
        task.what = door.name + "'s handle";
    }
    Begin(std::move(task));
    return true;
}

bool ManualHeadset::Through(const std::string& words, std::string& answer) {
    platform::Runtime::Scope scope(mDevice);
    std::string named = words;
    while (!named.empty() && named.front() == ' ') named.erase(0, 1);
    if (named.rfind("the ", 0) == 0) named.erase(0, 4);
    Surroundings::Door door;
    const Vec3 eyes = Eyes();
    // A door without a leaf is refused as well, since both marks below are worked out from the
    // leaf's transform.
    if (!mAround->FindDoor(named, eyes, cDoorwayMetres, door) || !door.leaf) {
        answer = named.empty() ? "There is no doorway within a few steps.\n" : "There is no " + named + " door within a few steps.\n";
        return true;
    }
    if (!Surroundings::IsOpen(door)) {
        answer = door.name + " is shut: open it first.\n";
        answer[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(answer[0])));
        return true;
    }
    // The doorway's middle and the way across it; lined up on this side, then past it.
    const platform::Transform& leaf = door.leaf->transform();
    const Vec3 centre = leaf.position();
    Vec3 across = leaf.forward();
    across.y = 0;
    // A forward that points straight up or down has no level part, and normalizing it would divide
    // by zero, so +z is used in its place.
    if (glm::length(across) < 1e-3f) across = {0, 0, 1};
    across = glm::normalize(across);
    // Which side the person is on. With the centre at 0, `across` along +z and the eyes at z = 2,
    // side is 1, `before` lies at z = 0.7 and `after` at z = -0.9, a crossing of 1.6 m.
    const float side = glm::dot(Vec3(eyes.x - centre.x, 0, eyes.z - centre.z), across) >= 0 ? 1.0f : -1.0f;
    Task task;
    task.kind = Kind::Through;
    task.door = door;
    task.thing = door.leaf;
    task.what = door.name;
    task.before = Vec3(centre.x, 0, centre.z) + across * (side * cBeforeDoorway);
    task.after = Vec3(centre.x, 0, centre.z) - across * (side * cPastDoorway);
    // The time without headway is counted from here. The Task is made directly and not by Begin(),
    // as there is nothing for a hand to reach.
    task.since = task.progressSince = Now();
    task.progressAt = eyes;
    mTask = std::make_unique<Task>(std::move(task));
    return true;
}

void ManualHeadset::AdvanceThrough(Task& task) {
    const Vec3 eyes = Eyes();
    const Vec3 here{eyes.x, 0, eyes.z};
    const Vec3 goal = task.stage == 0 ? task.before : task.after;
    const float left = glm::length(goal - here);
    // Heights are left out of the distance. Lining up is done within 0.2 m of the near mark, and
    // the crossing within 0.3 m of the far one.
    if (left < (task.stage == 0 ? 0.2f : 0.3f)) {
        if (task.stage == 0) {
            task.stage = 1;
            task.progressAt = eyes;
            // The clock starts again for the second leg, so time spent lining up does not count
            // against it.
            task.progressSince = Now();
            return;
        }
        // Zero seconds cuts the last swing short: the triggers come up on the legs' next Frame()
        // and do not carry the person on.
        mLegs->Walk(Facing(), 0.0);
        return Done("You walk through " + task.what + ".\n");
    }
    // Headway is a move of more than 0.2 m from the last noted place, in whatever direction, not
    // nearness to the goal. Staying inside that circle for more than 2.5 s ends the task.
    if (glm::length(here - Vec3(task.progressAt.x, 0, task.progressAt.z)) > 0.2f) {
        task.progressAt = eyes;
        task.progressSince = Now();
    } else if (Now() - task.progressSince > cStuckSeconds) {
        mLegs->Walk(Facing(), 0.0);
        return Done("Something stops you on the way through " + task.what + ".\n");
    }
    // Short swings, steered afresh each frame; slower near the mark, so as not to overshoot it.
    mLegs->Walk(LocomotionGestures::HeadingTo(here, goal), left < 0.8f ? 0.12 : 0.35);
}

bool ManualHeadset::LetGo(const std::string& which, std::string& answer) {
    Hand hand = mLastGrip;
    if (which == "left") hand = Hand::Left;
    else if (which == "right") hand = Hand::Right;
    else if (!which.empty()) {
        answer = "Let go left, let go right, or let go.\n";
        return true;
    }
    mHands->Release(hand);
    mHands->Rest(hand);
    mHeld[Index(hand)].clear();
    // If the other hand still holds something it becomes the last one, so with both hands full,
    // saying "let go" twice empties both.
    if (hand == mLastGrip && mHands->Holding(hand == Hand::Left ? Hand::Right : Hand::Left))
        mLastGrip = hand == Hand::Left ? Hand::Right : Hand::Left;
    return true;
}

bool ManualHeadset::Run(const std::string& verb, const std::string& rest, std::string& answer) {
    // Only the rest is lowered; the verb has to come in small letters already to match.
    const std::string arg = Lower(rest);
    bool known = true;
    // The order of the tests matters: "walk through" is caught before plain "walk", whose loop
    // would skip the unknown word and simply set off. For "let", the rest "go left" loses three
    // letters to become "left".
    if (verb == "grab" || verb == "take") Grab(arg, answer);
    else if (verb == "knock") Knock(answer);
    else if (verb == "open" || verb == "handle") Door(Kind::Handle, arg, answer);
    else if (verb == "unlock") Door(Kind::Unlock, arg, answer);
    else if (verb == "where" || (verb == "look" && arg == "around")) mReportDue = true;
    else if (verb == "let" && (arg == "go" || arg.rfind("go ", 0) == 0)) LetGo(arg.size() > 3 ? arg.substr(3) : "", answer);
    else if (verb == "drop" || verb == "release") LetGo(arg, answer);
    else if ((verb == "walk" || verb == "go") && (arg == "through" || arg.rfind("through ", 0) == 0))
        Through(arg.substr(std::min(arg.size(), size_t{8})), answer);
    else if (verb == "walk") {
        double seconds = cDefaultWalkSeconds;
        float turn = 0;
        size_t from = 0;
        // Words may come in any order, and the last of a kind wins: "5 back" is five seconds
        // backwards. std::atof gives 0 for what is no number, so unknown words, like times above
        // 60, change nothing.
        while (from < arg.size()) {
            const size_t space = arg.find(' ', from);
            const std::string word = arg.substr(from, space == std::string::npos ? std::string::npos : space - from);
            from = space == std::string::npos ? arg.size() : space + 1;
            if (word == "back") turn = 180;
            else if (word == "left") turn = -90;
            else if (word == "right") turn = 90;
            else if (const int way = Compass(word); way >= 0) turn = way * 45.0f - Facing();
            else if (const double s = std::atof(word.c_str()); s > 0 && s <= 60) seconds = s;
        }
        // For a compass word the Facing() taken off above cancels out here: facing 30, "east"
        // gives a turn of 60 and a heading of 90.
        mLegs->Walk(Facing() + turn, seconds);
        mWalking = true;
        mWalkFrom = Eyes();
        mWalkSeconds = seconds;
        char line[96];
        std::snprintf(line, sizeof line, "You hold a trigger and swing your arms for %.0f s%s.\n", seconds,
                      turn == 180 ? ", backwards" : turn < 0 ? ", to the left" : turn > 0 ? ", to the right" : "");
        answer = line;
        mReportDue = true;  // and where it took the person, once the walk is done
    } else if (verb == "switch") {
        mLegs->SwitchMovement();
        answer = "You press B: the way you move switches.\n";
    } else if (verb == "teleport") {
        const float metres = static_cast<float>(std::atof(arg.c_str()));
        // No number reads as 0. Up to 0.3 or above 10 the default is used, so "teleport 12" goes 2
        // m.
        const float distance = metres > 0.3f && metres <= 10 ? metres : cDefaultTeleportMetres;
        mLegs->Teleport(distance);
        char line[96];
        std::snprintf(line, sizeof line, "You aim the right stick %.1f m ahead and let go.\n", distance);
        answer = line;
        mReportDue = true;
    } else if (verb == "turn") {
        if (arg != "left" && arg != "right") {
            answer = "Turn left or turn right.\n";
            // Leaves before a report is asked for, as nothing has moved.
            return true;
        }
        mLegs->Turn(arg == "right");
        answer = "You turn " + arg + " on the right stick.\n";
        mReportDue = true;
    } else if (verb == "menu") {
        mLegs->PressMenu();
        answer = "You press the menu button.\n";
    } else if (verb == "belt") {
        mHands->PressInventory();
        answer = "You press the belt button.\n";
    } else {
        known = false;
    }
    // Every headset command ends with where it left the person.
    if (known && answer.empty()) mReportDue = true;
    // False tells the caller that the verb is none of these; no gesture was started and no report
    // is due from it.
    return known;
}

}  // namespace cabin::play::actor
