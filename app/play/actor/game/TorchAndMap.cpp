// The torch on the belt, taken into the right hand, and the key marker on the map read.
#include "app/play/actor/GamePilot.h"

#include <cstdio>

#include "app/play/actor/game/Bearings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "world/hints/VRMapHintDisplay.h"
#include "world/items/ItemController.h"
#include "world/items/TorchController.h"

namespace cabin::play::actor {

using Hand = ItemGestures::Hand;
using platform::Vec3;

namespace {
constexpr float cInHand = 0.25f;
}  // namespace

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

}  // namespace cabin::play::actor
