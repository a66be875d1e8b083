// The game's goals: what the player is to do now, read off what is in view (the end pages, the
// objectives, the message after the knock, the knock note), each goal begun afresh, and the
// headset's output each frame. The goals' work lives in game/ (see GamePilot.h).
#include "app/play/actor/GamePilot.h"

#include "app/play/ScreenReader.h"
#include "app/play/actor/LocomotionGestures.h"
#include "app/play/actor/game/Bearings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "world/keys/KeyObjectGrabbable.h"

namespace cabin::play::actor {

using Hand = ItemGestures::Hand;
using platform::Vec3;

namespace {
constexpr const char* kMovement = "VRBody/Movement";
constexpr const char* kArmSwing = "ArmSwing";
constexpr double cSwitchSeconds = 1.0;
constexpr const char* kKnockNote = "RoomNamePaper/KnockKnock/Message";
constexpr const char* kMessage = "/GameLoop/Message/MessageText";
constexpr const char* kBlank = "________";

bool HasWords(const std::string& text) { return !text.empty() && text != kBlank; }
}  // namespace

GamePilot::GamePilot(platform::Runtime& device, platform::ScriptedVrDriver& driver)
    : mDevice(device),
      mHands(std::make_unique<ItemGestures>(device, driver)),
      mLegs(std::make_unique<LocomotionGestures>(device, driver)) {
    mHands->LookWhereTheHandsGo(true);
}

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

bool GamePilot::LobbyInView(const ScreenReader& screen) {
    return screen.Find("Button", "/Warning/ContinueButton") || screen.Find("Text", "/SkipTutorial/Title") ||
           screen.Find("Text", "/HowToPlay/Title");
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
    const auto* note = screen.Find("Text", kKnockNote);
    if (line < 0 || (note && !note->text.empty())) mStaleObjectives = false;
    if (line >= 0 && !mStaleObjectives) {
        if (line != mObjective) {
            mObjective = line;
            mHintRead = false;
            mRefused.clear();
            Survey();  // what stood in the way may have gone (the gate)
            mRoute.clear();
            Say("reads the objective \"" + objective + "\"");
        }
        // The last game's objectives stay up through its end and the restart: only a game it
        // has come to the door of is one to lose.
        if (mLose && mAtTheDoorThisGame) return Goal::Die;
        return objective.find("get out") != std::string::npos ? Goal::Exit : Goal::Hunt;
    }
    // After the knock, the message in view says to go in (before it, it is the tutorial's, and
    // one that asks for a knock is not answered by waiting).
    const auto* message = screen.Find("Text", kMessage);
    if (message && !message->text.empty() && message->text.find("knock") == std::string::npos &&
        (mGoal == Goal::Knock || mGoal == Goal::Enter))
        return Goal::Enter;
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
    if (goal == Goal::Ended || goal == Goal::Knock) Forget();
    if (goal == Goal::Knock) mAtTheDoorThisGame = true;
    if (goal == Goal::Knock || goal == Goal::Enter) Survey();
}

void GamePilot::Forget() {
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
    // Eyes front again: the headset is recentred on the way the head faces when the cabin
    // places the player, and the next game's walking goes by that.
    mHands->LookAhead();
    mAtTheDoorThisGame = false;
}

bool GamePilot::Act(const ScreenReader& screen) {
    if (LobbyInView(screen)) {
        // Sent back to the start (the connection was lost): that game is over, and the lobby's
        // question in view is the caller's to answer.
        if (mGoal != Goal::None && mGoal != Goal::Ended) {
            Say("is back at the start: the game was cut short");
            Forget();
            mStaleObjectives = true;
        }
        mGoal = Goal::None;
        return false;
    }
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
    if (goal != Goal::Ended) StillHoldingTheKey();
    switch (goal) {
        case Goal::Knock: Knock(); break;
        case Goal::Enter: WaitAtTheDoor(); break;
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

}  // namespace cabin::play::actor
