#include "app/play/actor/GamePilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/play/ScreenReader.h"
#include "app/play/actor/ItemGestures.h"
#include "app/play/actor/LocomotionGestures.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/ui/RectTransform.h"
#include "platform/vr/VrDriver.h"
#include "world/actor/EndingObjectGrabbable.h"
#include "world/doors/DoorController.h"
#include "world/doors/KnockController.h"
#include "world/hints/VRMapHintDisplay.h"
#include "world/items/ItemController.h"
#include "world/items/TorchController.h"
#include "world/keys/KeyObjectGrabbable.h"

namespace cabin::play::actor {

using Hand = ItemGestures::Hand;
using platform::Vec3;

namespace {
constexpr const char* kHead = "VRBody/VRRig/TrackingSpace/CenterEyeAnchor";
constexpr const char* kRightHand = "VRBody/VRRig/TrackingSpace/RightHandAnchor";
constexpr const char* kLeftHand = "VRBody/VRRig/TrackingSpace/LeftHandAnchor";
constexpr float cInHand = 0.25f;
constexpr float cKeyInHand = 0.1f;        // a key taken stays where the fingers closed on it
constexpr double cFeelSeconds = 0.1;      // the grip closed a moment ago: what does it hold?
constexpr float cStopShort = 0.45f;       // how far before the place to stand the arms stop
constexpr float cStill = 0.01f;           // moved less than this since the last glance: at rest
constexpr const char* kMovement = "VRBody/Movement";
constexpr const char* kArmSwing = "ArmSwing";
constexpr double cSwitchSeconds = 1.0;
constexpr const char* kKnockNote = "RoomNamePaper/KnockKnock/Message";
constexpr const char* kMessage = "/GameLoop/Message/MessageText";
constexpr const char* kBlank = "________";
constexpr double cKnockAgainSeconds = 3.0;  // nobody came: knock again
constexpr double cStuckSeconds = 2.5;       // no headway: think again about the way
constexpr double cDoorSeconds = 2.0;        // a door that has not moved by then will not
constexpr float cDoorStandOff = 0.65f;      // where one stands to work a door
constexpr float cNearDoor = 1.3f;           // close enough to see to the door
constexpr double cStepSeconds = 0.35;       // arm swings asked for at a time
constexpr int cSweepDirections = 8;         // torch directions tried from one spot, at each height
constexpr double cSweepDwell = 0.15;        // a look along the beam before moving it on
constexpr float cSweepSpeed = 1.6f;         // a torch swung round, quicker than a reach
constexpr double cTryDoorsAgainSeconds = 10.0;
constexpr float cSearchReach = 1.6f;        // how far from the map's marker the key may lie
constexpr float cSearchStep = 0.5f;
constexpr float cSearchReachMost = 6.0f;    // and how far it is looked for at the most
constexpr float cPastTheFrontDoor = 1.5f;   // past the front door, clear of its doorway

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

float HeadingTo(const Vec3& from, const Vec3& to) {
    const Vec3 d = to - from;
    return std::atan2(d.x, d.z) * 57.29578f;
}

bool HasWords(const std::string& text) { return !text.empty() && text != kBlank; }
}  // namespace

GamePilot::GamePilot(platform::Runtime& device, platform::ScriptedVrDriver& driver)
    : mDevice(device),
      mHands(std::make_unique<ItemGestures>(device, driver)),
      mLegs(std::make_unique<LocomotionGestures>(device, driver)) {}

GamePilot::~GamePilot() = default;

double GamePilot::Now() const { return mDevice.time().time; }

Vec3 GamePilot::Head() const {
    platform::GameObject* head = platform::GameObject::Find(kHead);
    return head ? head->transform().position() : Vec3(0);
}

void GamePilot::Frame() {
    mHands->Frame();
    mLegs->Frame();
}

GamePilot::Goal GamePilot::ReadGoal(const ScreenReader& screen) {
    if (screen.Find("Text", "/End/WinPage/Title") || screen.Find("Text", "/End/LosePage/Title")) return Goal::Ended;
    int line = -1;
    std::string objective;
    for (int i = 0; i < 4; ++i) {
        const auto* text = screen.Find("Text", "Objectives/Line" + std::to_string(i) + "/Text");
        if (text && HasWords(text->text)) {
            line = i;
            objective = text->text;
        }
    }
    if (line >= 0) {
        if (line != mObjective) {
            mObjective = line;
            mHintRead = false;
            mRefused.clear();
            Survey();  // what stood in the way may have gone (the gate)
            mRoute.clear();
            Say("reads the objective \"" + objective + "\"");
        }
        if (mLose) return Goal::Die;
        return objective.find("get out") != std::string::npos ? Goal::Exit : Goal::Hunt;
    }
    // After the knock, the message in view says to go in (before it, it is the tutorial's).
    const auto* message = screen.Find("Text", kMessage);
    if (message && !message->text.empty() && (mGoal == Goal::Knock || mGoal == Goal::Enter)) return Goal::Enter;
    const auto* note = screen.Find("Text", kKnockNote);
    if (note && !note->text.empty()) return Goal::Knock;
    return Goal::None;
}

void GamePilot::Begin(Goal goal) {
    if (goal == mGoal) return;
    mGoal = goal;
    mGoalSince = Now();
    mRoute.clear();
    mDoor.reset();
    mKnockStage = 0;
    // At the end, and again at the door: what the last game left behind (a stale objective seen
    // while the cabin reloads, the jump of the placement at the start) belongs to no game.
    if (goal == Goal::Ended || goal == Goal::Knock) {
        Stop();
        // The cabin is cleared between games: nothing is held any more.
        mKeyInHand = false;
        mInside = false;
        mDied = false;
        mHintRead = false;
        mObjective = -1;
        mTaken.clear();
        mWanted.Reset();
        mReaching = false;
        mRefused.clear();
        mHands->Release(Hand::Left);
        mHands->Release(Hand::Right);
        mHands->Rest(Hand::Left);
        mHands->Rest(Hand::Right);
    }
    if (goal == Goal::Knock || goal == Goal::Enter) Survey();
}

bool GamePilot::Act(const ScreenReader& screen) {
    const Goal goal = ReadGoal(screen);
    if (goal == Goal::None) {
        if (mGoal != Goal::None && mGoal != Goal::Ended) Stop();
        mGoal = Goal::None;
        return false;
    }
    Begin(goal);
    if (!mPlan.Surveyed()) Survey();
    if (goal != Goal::Ended && !WalkingByArmSwings()) return true;
    if (goal != Goal::Ended && !FeelForTheKey()) return true;
    switch (goal) {
        case Goal::Knock: Knock(); break;
        case Goal::Enter: {
            // Wait at the door for it to open.
            if (KnockController* knocker = FrontKnocker()) {
                const Vec3 door = knocker->transform().position();
                WalkTo(Flat(door) + Vec3(0, 0, -cDoorStandOff - 0.2f), 0.3f);
            }
            break;
        }
        case Goal::Hunt: Hunt(); break;
        case Goal::Exit: Leave(); break;
        case Goal::Die: Die(); break;
        case Goal::Ended:
        case Goal::None: break;
    }
    return true;
}

// The player knows how they move: the tutorial may have left them teleporting.
bool GamePilot::WalkingByArmSwings() {
    platform::GameObject* movement = platform::GameObject::Find(kMovement);
    platform::Transform* swings = movement ? movement->transform().Find(kArmSwing) : nullptr;
    if (!swings || swings->gameObject().activeSelf()) return true;
    if (mLegs->Busy() || Now() - mSwitchedAt < cSwitchSeconds) return false;
    Say("presses B to walk by swinging the arms");
    mLegs->SwitchMovement();
    mSwitchedAt = Now();
    return false;
}

// --- Knocking --------------------------------------------------------------------------------

KnockController* GamePilot::FrontKnocker() const {
    DoorController* doors = DoorController::Get();
    DoorObject* front = doors ? doors->FrontDoor() : nullptr;
    return front ? front->KnockController() : nullptr;
}

bool GamePilot::IsFrontDoor(const RoutePlanner::Door& door) const {
    KnockController* knocker = FrontKnocker();
    const platform::Transform* leaf = knocker ? knocker->transform().parent() : nullptr;
    return leaf && leaf->gameObject().name() == door.name;
}

void GamePilot::Knock() {
    KnockController* knocker = FrontKnocker();
    if (!knocker) return;
    const Vec3 at = knocker->transform().position();
    // Facing the door from outside: the knocker is on its outer face.
    const Vec3 stand = Flat(at) + glm::normalize(Flat(Head() - at) + Vec3(0, 0, -1e-3f)) * 0.55f;
    if (mKnockStage == 0 && !WalkTo(stand, 0.2f)) return;
    if (mHands->Busy()) return;
    if (mKnockStage == 0 || (mKnockStage == 2 && Now() - mKnockedAt >= cKnockAgainSeconds)) {
        if (mHands->Reach(Hand::Left, at)) {
            Say(mKnockStage == 0 ? "knocks on the front door" : "knocks again");
            mKnockStage = 1;
        } else {
            mHands->StepTowards(at, 0.45f);
        }
        return;
    }
    if (mKnockStage == 1) {
        mHands->Rest(Hand::Left);
        mKnockedAt = Now();
        mKnockStage = 2;
    }
}

// --- The torch and the map -------------------------------------------------------------------

// Felt in the hand: the grip is closed on it.
bool GamePilot::InHand(Hand hand, const platform::GameObject& thing, float within) const {
    platform::GameObject* anchor = platform::GameObject::Find(hand == Hand::Left ? kLeftHand : kRightHand);
    if (!anchor || !mHands->Holding(hand)) return false;
    return glm::length(thing.transform().position() - anchor->transform().position()) < within;
}

// Its beam may be out (a scare kills it for a while).
bool GamePilot::TorchInHand() {
    TelvoStudios::ItemSystem::TorchController* torch = TelvoStudios::ItemSystem::TorchController::Get();
    return torch && InHand(Hand::Right, torch->gameObject(), cInHand);
}

bool GamePilot::TakeTorch() {
    using namespace TelvoStudios::ItemSystem;
    TorchController* torch = TorchController::Get();
    ItemController* items = ItemController::Get();
    if (!torch || !items) return false;
    if (mHands->Busy() || Now() - mTorchTriedAt < 1.0) return true;
    mTorchTriedAt = Now();
    if (items->IsHidden()) {
        Say("presses A to see the tool belt");
        mHands->PressInventory();
        return true;
    }
    if (mHands->Holding(Hand::Right)) mHands->Release(Hand::Right);
    const Vec3 at = torch->transform().position();
    if (!mHands->Grab(Hand::Right, at)) return false;
    Say("takes the torch off the belt");
    return true;
}

bool GamePilot::ReadMap() {
    VRMapHintDisplay* map = VRMapHintDisplay::Get();
    if (!map || !map->gameObject().activeInHierarchy() || !map->_KeyLocation || !map->_MinimapTransform) return false;
    auto* marker = map->_KeyLocation->GetComponent<platform::RectTransform>();
    if (!marker) return false;
    // The marker is drawn round where the map puts the key, give or take its own size.
    const float u = marker->anchorMin.x, v = marker->anchorMin.y;
    const platform::Vec2 bx = map->_PositionBoundsX, bz = map->_PositionBoundsZ;
    mHint = {bx.x + (bx.y - bx.x) * u, 0, bz.x + (bz.y - bz.x) * v};
    mHintRead = true;
    mReach = cSearchReach;
    PlanSearch(0);
    char where[64];
    std::snprintf(where, sizeof where, "(%.1f, %.1f)", mHint.x, mHint.z);
    Say(std::string("looks at the map on the belt: the key is near ") + where);
    return true;
}

// Where to look: from the nearest place to stand, then from every place round about within the
// reach, nearest first, in the same room (the map points at a room), then the rooms next to it.
// Places nearer than `looked` were looked from already.
void GamePilot::PlanSearch(float looked) {
    mSpots.clear();
    const Vec3 from = mPlan.NearestFree(mHint);
    if (looked <= 0) mSpots.push_back(from);
    std::vector<Vec3> around, beyond;
    for (float dx = -mReach; dx <= mReach; dx += cSearchStep)
        for (float dz = -mReach; dz <= mReach; dz += cSearchStep) {
            const Vec3 p = mHint + Vec3(dx, 0, dz);
            const float off = glm::length(p - mHint);
            if (off > mReach || off <= looked || !mPlan.Free(p) || glm::length(p - from) <= 0.3f) continue;
            (mPlan.InSight(from, p) ? around : beyond).push_back(p);
        }
    auto nearest = [this](const Vec3& a, const Vec3& b) { return glm::length(a - mHint) < glm::length(b - mHint); };
    std::sort(around.begin(), around.end(), nearest);
    std::sort(beyond.begin(), beyond.end(), nearest);
    mSpots.insert(mSpots.end(), around.begin(), around.end());
    // A marker on a wall may mean the room on its other side.
    mSpots.insert(mSpots.end(), beyond.begin(), beyond.end());
    mSpot = 0;
    mSweep = -1;
}

void GamePilot::Survey() {
    mPlan.Survey(mDevice);
    // The keys of this cabin, lit or not: what a glow in the dark would be.
    mKeys.clear();
    platform::SceneManager& scenes = mDevice.GetSceneManager();
    for (int i = 0; i < scenes.sceneCount(); ++i)
        if (platform::Scene* scene = scenes.GetSceneAt(i))
            for (platform::GameObject* root : scene->GetRootGameObjects())
                for (KeyObjectGrabbable* key : root->GetComponentsInChildren<KeyObjectGrabbable>(true)) mKeys.emplace_back(key);
}

platform::GameObject* GamePilot::LitKey() const {
    for (const auto& key : mKeys) {
        if (!key || !key->gameObject().activeInHierarchy() || !key->OutlineShown()) continue;
        platform::GameObject* object = &key->gameObject();
        if (std::any_of(mTaken.begin(), mTaken.end(), [object](const auto& t) { return t.get() == object; })) continue;
        // A glow behind a wall is not seen.
        if (!mPlan.Visible(Head(), object->transform().position())) continue;
        return object;
    }
    return nullptr;
}

// --- Hunting ---------------------------------------------------------------------------------

void GamePilot::Hunt() {
    if (Doors()) return;
    if (!TorchInHand()) {
        TakeTorch();
        return;
    }
    // In through the front door first: walking off along the outside would leave its doorway,
    // and the door shuts behind the one who walks away from it, with them still outside.
    if (!mInside) {
        KnockController* knocker = FrontKnocker();
        platform::Transform* door = knocker ? knocker->transform().parent() : nullptr;
        if (!door) {
            mInside = true;
        } else {
            const Vec3 at = Flat(door->position());
            const Vec3 in = at + glm::normalize(at - Flat(knocker->transform().position())) * cPastTheFrontDoor;
            if (WalkTo(in, 0.3f)) {
                mInside = true;
                Say("steps inside");
            } else if (mRoute.empty()) {
                mInside = true;  // no way in that it can see: hunt from where it stands
            }
            return;
        }
    }
    if (!mHintRead) {
        if (!ReadMap()) {
            using namespace TelvoStudios::ItemSystem;
            if (ItemController* items = ItemController::Get(); items && items->IsHidden() && !mHands->Busy()) mHands->PressInventory();
        }
        return;
    }
    if (!mWanted) {
        if (platform::GameObject* lit = LitKey()) {
            mWanted = lit;
            mWantedStand = mPlan.NearestFree(lit->transform().position());
            Say("sees a key light up in the torch's beam");
            Stop();
        }
    }
    if (mWanted) {
        PickUp(*mWanted);
        return;
    }
    if (mSpot >= mSpots.size()) {
        // Looked everywhere round the marker: the map is rough, so look further afield, and
        // at the widest start again near it (the beam may have missed it).
        Say("looks further from where the map points");
        while (mSpot >= mSpots.size()) {  // a ring may hold no place to stand
            const float looked = mReach;
            mReach += cSearchStep * 2;
            if (mReach > cSearchReachMost) {
                mReach = cSearchReach;
                PlanSearch(0);  // holds at least the place nearest the marker
            } else {
                PlanSearch(looked);
            }
        }
    }
    if (mSweep < 0) {
        if (WalkTo(mSpots[mSpot], 0.2f)) {
            mSweep = 0;
            mSweepSince = Now();
        } else if (mRoute.empty()) {
            ++mSpot;  // no way there that it can see: the next place
        }
        return;
    }
    Sweep();
}

void GamePilot::Sweep() {
    if (mHands->Busy() || Now() - mSweepSince < cSweepDwell) return;
    if (mSweep >= 3 * cSweepDirections) {
        mSweep = -1;
        ++mSpot;
        return;
    }
    // Round about, three times: low over seats and beds, along the tops of tables and shelves,
    // then level from the chest (a beam from an outstretched arm starts past what lies close by).
    const float a = static_cast<float>(mSweep % cSweepDirections) * 6.283185f / cSweepDirections;
    const int round = mSweep / cSweepDirections;
    const Vec3 head = Head();
    const Vec3 out(std::sin(a), 0, std::cos(a));
    const float handOut[] = {0.3f, 0.3f, 0.0f}, handY[] = {0.75f, 1.15f, 1.1f}, aimY[] = {0.55f, 1.1f, 1.1f};
    const Vec3 hand = Vec3(head.x, handY[round], head.z) + out * handOut[round];
    mHands->PointFrom(Hand::Right, hand, Vec3(head.x, aimY[round], head.z) + out * 1.8f, cSweepSpeed);
    ++mSweep;
    mSweepSince = Now();
}

void GamePilot::PickUp(platform::GameObject& key) {
    const Vec3 at = key.transform().position();
    if (mHands->Busy()) return;
    // A walker runs on a little after the arms stop: stop short of the place to stand, and come
    // to rest before reaching, or the body bumps what the key lies on and knocks it off.
    const Vec3 here = Flat(Head());
    const bool still = glm::length(here - mStillAt) < cStill;
    mStillAt = here;
    if (!mHands->InReach(at)) {
        // Up to the place to stand by it, then a step, leaning no further than an arm's length.
        if (!WalkTo(mWantedStand, cStopShort)) {
            if (mRoute.empty()) StandBy(at);  // no way there: a place within reach that has one
            return;
        }
        if (still) mHands->StepTowards(at, ItemGestures::cArmReach - 0.05f);
        return;
    }
    if (!still) return;
    if (mKeyInHand) {
        mHands->Release(Hand::Left);  // an old key, used up or not, makes room
        mKeyInHand = false;
    }
    if (!mHands->Grab(Hand::Left, at)) return;
    Say("reaches for the key");
    mReaching = true;
    mGrabbedAt = -1;
}

// The nearest place within an arm's length of the key from which it is seen and which can be
// walked to from here.
void GamePilot::StandBy(const Vec3& key) {
    const Vec3 here = Flat(Head());
    const float reach = ItemGestures::cArmReach - 0.05f;
    std::vector<Vec3> places;
    for (float dx = -reach; dx <= reach; dx += RoutePlanner::cCell)
        for (float dz = -reach; dz <= reach; dz += RoutePlanner::cCell) {
            const Vec3 p = Flat(key) + Vec3(dx, 0, dz);
            if (glm::length(p - Flat(key)) <= reach && mPlan.Free(p) && mPlan.InSight(p, key)) places.push_back(p);
        }
    std::sort(places.begin(), places.end(),
              [&key](const Vec3& a, const Vec3& b) { return glm::length(a - Flat(key)) < glm::length(b - Flat(key)); });
    for (const Vec3& p : places)
        if (glm::length(p - mWantedStand) > 0.05f && !mPlan.Route(here, p, nullptr, false).empty()) {
            mWantedStand = p;
            return;
        }
}

// The grip has closed where the key lay: it is in the hand, or it was knocked aside on the way
// and the hand holds nothing; then the torch has to find it again. False while still finding
// out. Whatever the objectives say next (a key found may send the player out), this comes first.
bool GamePilot::FeelForTheKey() {
    if (!mReaching) return true;
    if (mHands->Busy()) return false;
    if (mGrabbedAt < 0) mGrabbedAt = Now();
    if (Now() - mGrabbedAt < cFeelSeconds) return false;
    mReaching = false;
    if (mWanted && InHand(Hand::Left, *mWanted, cKeyInHand)) {
        Say("picks up the key");
        mTaken.emplace_back(mWanted.get());
        mKeyInHand = true;
    } else {
        Say("closes the hand on nothing: the key is no longer there");
        mHands->Release(Hand::Left);
        mHands->Rest(Hand::Left);
    }
    mWanted.Reset();
    return true;
}

// --- Getting out, or not ---------------------------------------------------------------------

void GamePilot::Leave() {
    if (Doors()) return;
    // The gate stands open now: walk out through it.
    platform::SceneManager& scenes = mDevice.GetSceneManager();
    for (int i = 0; i < scenes.sceneCount(); ++i) {
        platform::Scene* scene = scenes.GetSceneAt(i);
        if (!scene) continue;
        for (platform::GameObject* root : scene->GetRootGameObjects())
            for (EndingObjectGrabbable* exit : root->GetComponentsInChildren<EndingObjectGrabbable>()) {
                if (!exit->IsExitActive() || !exit->exitCollider) continue;
                WalkTo(Flat(exit->exitCollider->bounds().center), 0.2f);
                return;
            }
    }
}

void GamePilot::Die() {
    if (mDied) return;
    if (Doors()) return;
    if (mPlan.dangers().empty()) return;
    // Once in, it is over: the player is somewhere else, or it all goes dark.
    const Vec3 here = Flat(Head());
    if (mRouteDanger && !mRoute.empty() && glm::length(here - mLastHead) > 1.0f) {
        Stop();
        mDied = true;
        return;
    }
    mLastHead = here;
    if (WalkTo(Flat(mPlan.dangers().front()), 0.1f, true)) {
        mDied = true;
        Say("steps into the well");
    }
}

// --- Walking and doors -----------------------------------------------------------------------

void GamePilot::Stop() {
    mRoute.clear();
    mLegs->Walk(HeadingTo(Head(), Head()), 0.0);
}

RoutePlanner::Door* GamePilot::FindDoor(const std::string& name) {
    for (auto& door : mPlan.doors())
        if (door.name == name) return &door;
    return nullptr;
}

bool GamePilot::WalkTo(const Vec3& to, float within, bool intoDanger) {
    const Vec3 here = Flat(Head());
    if (glm::length(Flat(to) - here) <= within) {
        if (!mRoute.empty()) Stop();
        return true;
    }
    if (mRoute.empty() || glm::length(Flat(to) - mRouteTo) > 0.05f || intoDanger != mRouteDanger) {
        auto passable = [this](const RoutePlanner::Door& door) {
            // The keys are in the house: while hunting them, the way out is no way.
            if (mGoal == Goal::Hunt && mInside && IsFrontDoor(door)) return false;
            if (door.Open()) return true;
            if (mRefused.count(door.name)) return false;
            return !door.Padlocked() || mKeyInHand;
        };
        mRoute = mPlan.Route(here, to, passable, intoDanger);
        mLeg = 0;
        mRouteTo = Flat(to);
        mRouteDanger = intoDanger;
        mProgressAt = here;
        mProgressSince = Now();
        if (mRoute.empty()) {
            // No way there that it knows: a door that would not open may do so by now.
            if (Now() - mRefusedSince > cTryDoorsAgainSeconds) mRefused.clear();
            return false;
        }
    }
    while (mLeg < mRoute.size() && glm::length(mRoute[mLeg] - here) < 0.25f) ++mLeg;
    if (mLeg >= mRoute.size()) {
        // As near as the way goes.
        Stop();
        return glm::length(Flat(to) - here) <= std::max(within, 0.8f);
    }
    if (glm::length(here - mProgressAt) > 0.3f) {
        mProgressAt = here;
        mProgressSince = Now();
        mStuck = 0;
    } else if (Now() - mProgressSince > cStuckSeconds) {
        // Held up (a corner, a chair): plan again from here.
        ++mStuck;
        mRoute.clear();
        mProgressSince = Now();
        return false;
    }
    const Vec3 next = mRoute[mLeg];
    const bool last = mLeg + 1 == mRoute.size();
    const float left = glm::length(next - here);
    mLegs->Walk(HeadingTo(here, next), last && left < 0.8f ? 0.12 : cStepSeconds);
    return false;
}

bool GamePilot::Doors() {
    if (!mDoor && !OpenDoorOnTheWay()) return false;
    RoutePlanner::Door* door = FindDoor(mDoor->door);
    if (!door) {
        mDoor.reset();
        return false;
    }
    WorkDoor(*door);
    return true;
}

bool GamePilot::OpenDoorOnTheWay() {
    if (mRoute.empty() || mLeg >= mRoute.size()) return false;
    const Vec3 here = Flat(Head());
    Vec3 from = here;
    for (size_t i = mLeg; i < mRoute.size() && i < mLeg + 2; ++i) {
        const RoutePlanner::Door* door = mPlan.DoorBetween(from, mRoute[i]);
        from = mRoute[i];
        if (!door || door->Open()) continue;
        if (glm::length(door->centre - here) > cNearDoor) return false;
        mDoor = std::make_unique<DoorTask>();
        mDoor->door = door->name;
        mDoor->since = Now();
        Stop();
        return true;
    }
    return false;
}

bool GamePilot::WorkDoor(RoutePlanner::Door& door) {
    DoorTask& task = *mDoor;
    const Vec3 here = Flat(Head());
    const float side = glm::dot(here - door.centre, door.across) >= 0 ? 1.0f : -1.0f;
    const Vec3 stand = door.centre + door.across * (side * cDoorStandOff);
    auto giveUp = [&](const std::string& why) {
        Say(why);
        mRefused.insert(door.name);
        mRefusedSince = Now();
        mDoor.reset();
        mRoute.clear();
        return true;
    };
    switch (task.stage) {
        case 0:  // stand before it
            if (!WalkTo(stand, 0.2f)) return false;
            Stop();
            task.stage = door.Padlocked() ? 1 : 3;
            task.since = Now();
            if (task.stage == 1 && !mKeyInHand) return giveUp("finds the " + door.name + " padlocked, without a key");
            return false;
        case 1: {  // the key into the padlock
            if (mHands->Busy()) return false;
            platform::GameObject* lock = nullptr;
            for (const auto& p : door.padlocks)
                if (p && p->activeInHierarchy()) lock = p.get();
            if (!lock) {
                task.stage = 3;
                return false;
            }
            if (!mHands->Reach(Hand::Left, lock->transform().position())) {
                mHands->StepTowards(lock->transform().position(), 0.45f);
                return false;
            }
            Say("puts the key into the padlock on the " + door.name);
            task.stage = 2;
            task.since = Now();
            return false;
        }
        case 2:  // the padlock comes off, the key is used up
            if (!door.Padlocked()) {
                Say("the padlock opens; the key is used up");
                mHands->Release(Hand::Left);
                mHands->Rest(Hand::Left);
                mKeyInHand = false;
                task.stage = 3;
                task.since = Now();
                return false;
            }
            if (Now() - task.since > cDoorSeconds) {
                mHands->Rest(Hand::Left);
                return giveUp("the key does not open the padlock on the " + door.name);
            }
            return false;
        case 3: {  // a free hand on the handle, grip
            if (mHands->Busy() || !door.handle) return false;
            task.useRight = mHands->Holding(Hand::Left);
            const Hand hand = task.useRight ? Hand::Right : Hand::Left;
            const Vec3 handle = door.handle->transform().position();
            if (!mHands->InReach(handle)) {
                mHands->StepTowards(handle, 0.45f);
                return false;
            }
            if (task.useRight) mHands->Release(Hand::Right);  // the torch goes back on the belt
            mHands->Grab(hand, handle);
            Say("takes the handle of the " + door.name);
            task.stage = 4;
            task.since = Now();
            return false;
        }
        case 4: {  // let go; it swings open, or not
            if (mHands->Busy()) return false;
            const Hand hand = task.useRight ? Hand::Right : Hand::Left;
            mHands->Release(hand);
            mHands->Rest(hand);
            if (door.Open()) {
                Say("the " + door.name + " opens");
                mDoor.reset();
                mRoute.clear();
                return true;
            }
            if (Now() - task.since > cDoorSeconds) return giveUp("the " + door.name + " does not open");
            return false;
        }
    }
    return false;
}

}  // namespace cabin::play::actor
