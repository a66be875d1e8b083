/*
 * Moves the player through four in-game hints, chained by GoTo: picking up the map, the knock on
 * the door, the first key, then an opened lock or further keys, which lead to Tut_Complete. Each
 * OnEnter calls the base first, because that fills mGameLoopScreen, and then subscribes to the
 * game event that ends or advances the step. Waits run as routines that can outlast their step, so
 * ShowAfterDelay and HideThenMoveOn look at the current step again before they touch the screen.
 */
#include "tutorial/steps/HintSteps.h"

#include "net/ActorNetworkedData.h"
#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "tutorial/TutorialController.h"
#include "tutorial/steps/TutorialStepSupport.h"
#include "vrui/ActorScreenContracts.h"
#include "world/doors/DoorController.h"
#include "world/hints/VRMapHintDisplay.h"
#include "world/items/ItemController.h"
#include "world/keys/KeyObjectManager.h"

CABIN_REGISTER_COMPONENT(Hint07_PickUpMap);
CABIN_REGISTER_COMPONENT(Hint08_KnockDoor);
CABIN_REGISTER_COMPONENT(Hint09_KeyCollected);
CABIN_REGISTER_COMPONENT(Hint10_KeyUsed);

using TelvoStudios::ItemSystem::ICollectable;
using TelvoStudios::ItemSystem::ItemController;
using TelvoStudios::ItemSystem::ItemType;
using tutorial_steps::GoTo;

namespace {
constexpr float cKeyMessageSeconds = 4.0f;

// Does nothing while no map display exists, so callers need no check of their own.
void ShowMapOutline(bool show) {
    if (VRMapHintDisplay* map = VRMapHintDisplay::Get()) map->ShowOutline(show);
}
}  // namespace

void Hint07_PickUpMap::OnEnter() {
    Tutorial_HintBase::OnEnter();
    ItemController* items = ItemController::Get();
    if (items && items->IsEquipped(ItemType::map)) {
        // Already on the belt: nothing to teach.
        if (mGameLoopScreen) mGameLoopScreen->HideMessage(false, true);
        // The move waits a frame because this is still inside OnEnter: calling GoTo here would
        // start a second ChangeState before the first had returned.
        StartRoutine(NextFrameTo(TutorialState::Hint08_KnockDoor));
        return;
    }
    ShowMapOutline(true);
    if (items)
        mGrabbed = items->OnItemGrabbed.Add([](ICollectable& item) {
            // Other items raise the same event; grabbing the torch, say, leaves the hint in place.
            if (item.GetItemType() == ItemType::map) GoTo(TutorialState::Hint08_KnockDoor);
        });
}

platform::Routine Hint07_PickUpMap::NextFrameTo(TutorialState next) {
    co_await platform::NextFrame();
    GoTo(next);
}

// Serves both ways out, map grabbed or already equipped, so Complete runs either way. Where the
// outline was never shown, hiding it changes nothing the player sees.
void Hint07_PickUpMap::OnExit(TutorialState nextState) {
    Tutorial_HintBase::OnExit(nextState);
    // The controls are learnt: from here on the tutorial counts as played and the Director may join.
    if (TutorialController* controller = TutorialController::Get()) controller->Complete();
    mGrabbed.Reset();
    ShowMapOutline(false);
}

void Hint08_KnockDoor::OnEnter() {
    Tutorial_HintBase::OnEnter();
    if (ActorNetworkedData* data = ActorNetworkedData::Get())
        mJoined = data->OnDirectorJoined.Add([this] { DirectorJoined(); });
    // The base may just have shown the text; it is hidden again because there is nobody to knock
    // until the Director has joined. ShowAfterDelay brings it back.
    if (mGameLoopScreen) mGameLoopScreen->HideMessage(false, true);
}

// Starts the message delay and listens for the knock at the same time, so a knock during the delay
// already moves on, and OnExit then stops the pending message. Dropping mJoined last makes a
// second join unable to restart the delay.
void Hint08_KnockDoor::DirectorJoined() {
    platform::Log::Warning("waiting...");
    StopRoutine(mDelay);
    mDelay = StartRoutine(ShowAfterDelay());
    if (ActorNetworkedData* data = ActorNetworkedData::Get())
        mKnocked = data->OnFrontDoorKnocked.Add([] { GoTo(TutorialState::Hint09_KeyCollected); });
    mJoined.Reset();
}

platform::Routine Hint08_KnockDoor::ShowAfterDelay() {
    co_await platform::Seconds(_KnockMessageDelay);
    // The wait is over, so OnExit has no delay left to stop.
    mDelay = 0;
    // A lost connection starts the tutorial again without leaving this step: not this step's screen any more.
    if (!mGameLoopScreen || tutorial_steps::Current() != TutorialState::Hint08_KnockDoor) co_return;
    // The line may have said something else meanwhile (a room that could not be made).
    if (_ShowMessageOnEnter) mGameLoopScreen->SetMessageText(_BodyText);
    mGameLoopScreen->ShowMessage(true, false);
}

void Hint08_KnockDoor::OnExit(TutorialState nextState) {
    Tutorial_HintBase::OnExit(nextState);
    StopRoutine(mDelay);
    mDelay = 0;
    mKnocked.Reset();
    mJoined.Reset();
}

void Hint09_KeyCollected::OnEnter() {
    Tutorial_HintBase::OnEnter();
    if (KeyObjectManager* keys = KeyObjectManager::Get())
        mCollected = keys->OnAnyKeyCollected.Add([this] {
            // Unsubscribes on the first key, so a second one picked up during the message cannot
            // start another HideThenMoveOn.
            mCollected.Reset();
            if (mGameLoopScreen) {
                mGameLoopScreen->SetMessageText(_BodyText);
                mGameLoopScreen->ShowMessage(false, false);
            }
            StartRoutine(HideThenMoveOn());
        });
}

platform::Routine Hint09_KeyCollected::HideThenMoveOn() {
    co_await platform::Seconds(cKeyMessageSeconds);
    // The tutorial started again meanwhile (a lost connection): moving it on would take the
    // player's screen from whatever that run shows now.
    if (tutorial_steps::Current() != TutorialState::Hint09_KeyCollected) co_return;
    if (mGameLoopScreen) mGameLoopScreen->HideMessage(false, false);
    GoTo(TutorialState::Hint10_KeyUsed);
}

// Ends on whichever comes first, an opened lock or enough further keys. Both handlers call
// StopListening before GoTo, so the other event cannot move the tutorial on a second time.
void Hint10_KeyUsed::OnEnter() {
    Tutorial_HintBase::OnEnter();
    // Starts at 1 for the key that ended Hint09_KeyCollected. The next key makes it 2 and the hint
    // stays; the one after makes it 3, which is over 2, and the tutorial completes without a lock
    // opened.
    mKeysCollected = 1;
    if (DoorController* doors = DoorController::Get())
        mLockOpened = doors->OnAnyLockOpened.Add([this] {
            if (mGameLoopScreen) {
                mGameLoopScreen->SetMessageText(_BodyText);
                mGameLoopScreen->ShowMessage(false, false);
            }
            StartRoutine(HideLater());
            StopListening();
            GoTo(TutorialState::Tut_Complete);
        });
    if (KeyObjectManager* keys = KeyObjectManager::Get())
        mKeyCollected = keys->OnAnyKeyCollected.Add([this] {
            if (++mKeysCollected <= 2) return;
            StopListening();
            GoTo(TutorialState::Tut_Complete);
        });
}

void Hint10_KeyUsed::StopListening() {
    mLockOpened.Reset();
    mKeyCollected.Reset();
}

// Does not compare the current step as HideThenMoveOn does: the handler goes to Tut_Complete right
// after starting this, so a test for Hint10_KeyUsed would fail and leave the message unhidden.
platform::Routine Hint10_KeyUsed::HideLater() {
    co_await platform::Seconds(cKeyMessageSeconds);
    if (mGameLoopScreen) mGameLoopScreen->HideMessage(false, false);
}
