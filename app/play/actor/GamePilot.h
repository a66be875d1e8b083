// GamePilot: the VR player in a game of the cabin, from the knock to the way out. It goes by
// what the player sees: the knock note on the paper, the message in view, the objectives, the
// key marker on the map at the belt, a key lit up by the torch, doors standing open or shut and
// the padlocks on them, the open gate; and it acts with the headset only: walking by swinging
// the arms, reaching, gripping and letting go. It knocks, waits for the door, takes the torch,
// reads where the map says the key lies, shines the torch on the tops of the furniture round
// there (then sweeps it round about) until a key lights up, picks it up, opens doors on its way
// (a padlocked one with the key in hand) and, once the objectives say to get out, walks out
// through the gate. Told to lose, it walks into the well.
//
// Where each part of the game lives (one class, its work in a file per thing the player does):
//   GamePilot.cpp          the goals read off the screen, each begun afresh; the headset's output
//   game/Knocking.cpp      the knocker, the knock and knocking again, waiting at the front door
//   game/TorchAndMap.cpp   the torch off the belt into the right hand, the map's key marker read
//   game/KeySearch.cpp     the hunt: in through the door, furniture round the marker, sweeps
//   game/KeyTaking.cpp     a lit key: a place to stand by it, the reach, the grip felt
//   game/Walking.cpp       walking a planned way by arm swings (RoutePlanner plans it)
//   game/Doors.cpp         a shut door on the way: its padlock with a key in hand, its handle
//   game/Leaving.cpp       out through the open gate, or into the well
// A new behaviour gets a file of its own there and a goal here. Whatever the autopilot does
// reaches the game only as the head and hand poses and buttons of the ScriptedVrDriver's state,
// written by the gestures (ItemGestures, LocomotionGestures): this pilot's from Frame(), the
// tutorial's from ActorAutopilot; as it stands after ActorAutopilot::EveryFrame() it is the
// frame's whole output, for a replay or a page to take.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/play/actor/ItemGestures.h"
#include "app/play/actor/RoutePlanner.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
class GameObject;
class Runtime;
class ScriptedVrDriver;
}  // namespace platform

namespace cabin::play {
class ScreenReader;
}
class KnockController;
class KeyObjectGrabbable;

namespace cabin::play::actor {

class LocomotionGestures;

class GamePilot {
public:
    GamePilot(platform::Runtime& device, platform::ScriptedVrDriver& driver);
    ~GamePilot();

    // Instead of escaping, walk into the well.
    void SetLose(bool lose) { mLose = lose; }
    void SetNarrator(std::function<void(const std::string&)> say) { mSay = std::move(say); }

    // Once per glance, inside the device's scope. False when nothing in view is part of a game
    // (the lobby, the tutorial): the caller plays that.
    bool Act(const ScreenReader& screen);
    // Every frame, inside the device's scope: hands and feet move on between glances. The one
    // place the headset's poses and buttons are written.
    void Frame();

private:
    enum class Goal { None, Knock, Enter, Hunt, Exit, Die, Ended };
    struct DoorTask {
        std::string door;
        int stage = 0;
        double since = 0;
        bool useRight = false;
    };

    // The goals (GamePilot.cpp)
    Goal ReadGoal(const ScreenReader& screen);
    // A question of the lobby's is in view (the warning, the tutorial's offer, its pop-ups): no
    // game is on, whatever the objectives still say.
    static bool LobbyInView(const ScreenReader& screen);
    void Begin(Goal goal);
    // What this game left behind: its keys, the hands' hold, the way in and the objective.
    void Forget();
    bool WalkingByArmSwings();
    // Looks the cabin over: its ways and its keys.
    void Survey();
    platform::Vec3 Head() const;
    double Now() const;
    void Say(const std::string& line) const {
        if (mSay) mSay(line);
    }

    // At the front door (game/Knocking.cpp)
    KnockController* FrontKnocker() const;
    bool IsFrontDoor(const RoutePlanner::Door& door) const;
    void Knock();
    void WaitAtTheDoor();

    // The torch and the map (game/TorchAndMap.cpp)
    bool InHand(ItemGestures::Hand hand, const platform::GameObject& thing, float within) const;
    bool TorchInHand();
    bool TakeTorch();
    bool ReadMap();

    // The hunt (game/KeySearch.cpp)
    static constexpr float cSearchReach = 1.6f;  // how far from the map's marker the key may lie
    void Hunt();
    // The places to look from, round the map's marker within the reach, past those looked from.
    void PlanSearch(float looked);
    // A key lit by the torch with no wall between it and the eyes.
    platform::GameObject* LitKey() const;
    // Shines the torch on the tops of the furniture round the marker, one after another, each
    // from a place that sees it; true while some are left.
    bool LookOverSurfaces();
    // The places to shine on, nearest the marker first.
    void PlanLooks();
    // Its light is on (a scare may have killed it for a while).
    bool TorchShines() const;
    bool BeamHeld();
    void Sweep();

    // Taking a key (game/KeyTaking.cpp)
    void PickUp(platform::GameObject& key);
    void StandBy(const platform::Vec3& key);
    bool FeelForTheKey();
    void StillHoldingTheKey();

    // Walking (game/Walking.cpp): towards `to`; true once there.
    bool WalkTo(const platform::Vec3& to, float within = 0.3f, bool intoDanger = false);
    void Stop();

    // Doors on the way (game/Doors.cpp): a shut door on the way is being opened: true while it is.
    bool Doors();
    bool OpenDoorOnTheWay();
    bool WorkDoor(RoutePlanner::Door& door);
    RoutePlanner::Door* FindDoor(const std::string& name);

    // Getting out, or not (game/Leaving.cpp)
    void Leave();
    void Die();

    platform::Runtime& mDevice;
    std::unique_ptr<ItemGestures> mHands;
    std::unique_ptr<LocomotionGestures> mLegs;
    std::function<void(const std::string&)> mSay;
    RoutePlanner mPlan;
    bool mLose = false;
    bool mDied = false;
    platform::Vec3 mLastHead{0};

    Goal mGoal = Goal::None;
    int mObjective = -1;  // the objective line being worked on
    // Back in the lobby after a game was cut short (a lost connection): the objectives in view
    // are the old game's until they go blank or the knock note shows.
    bool mStaleObjectives = false;
    double mGoalSince = 0;

    // Walking
    std::vector<platform::Vec3> mRoute;
    size_t mLeg = 0;
    platform::Vec3 mRouteTo{1e9f};
    bool mRouteDanger = false;
    platform::Vec3 mProgressAt{0};
    double mProgressSince = 0;
    int mStuck = 0;
    std::set<std::string> mRefused;  // doors that would not give way
    double mRefusedSince = -100;
    std::unique_ptr<DoorTask> mDoor;

    double mSwitchedAt = -100;

    // Knocking
    double mKnockedAt = -100;
    int mKnockStage = 0;

    // Hunting
    bool mInside = false;  // through the front door this game
    bool mAtTheDoorThisGame = false;  // the knock note read since the last game ended
    double mSurveyedAt = -100;  // when the ways were last looked over for a way in
    bool mHintRead = false;
    platform::Vec3 mHint{0};
    float mReach = 0;
    std::vector<platform::Vec3> mLooks;  // tops of furniture round the marker, to shine on
    std::vector<char> mLooked;
    size_t mLook = 0;                    // the one being gone to
    platform::Vec3 mLookFrom{0};         // where it is seen from
    bool mLookFromChosen = false;
    std::vector<platform::Vec3> mSpots;
    size_t mSpot = 0;
    int mSweep = -1;
    double mSweepSince = 0;
    double mBeamSeenAt = -1;  // since when the torch has shown where it was pointed
    platform::Ref<platform::GameObject> mWanted;  // the key in the torch's light
    platform::Vec3 mWantedAt{0};                  // where it lay when the place to stand was chosen
    platform::Vec3 mWantedStand{0};               // where to stand to reach it
    std::vector<platform::Vec3> mStandsTried;     // places to stand it could not be reached from
    int mStepsAtStand = 0;                        // steps towards it from the place to stand
    int mWantedTries = 0;                         // reaches for it that closed on nothing
    double mStepAt = -1;                          // since when it has waited there to come to rest
    platform::Vec3 mStillAt{0};                   // where the head was at the last glance
    std::vector<platform::Ref<KeyObjectGrabbable>> mKeys;
    std::vector<platform::Ref<platform::GameObject>> mTaken;
    bool mReaching = false;  // the left hand is on its way to the wanted key, to close on it
    double mGrabbedAt = -1;  // when the grip closed on it
    double mFeltAt = -1;     // since when the key has been felt in the hand
    double mTorchTriedAt = -100;
    bool mKeyInHand = false;
};

}  // namespace cabin::play::actor
