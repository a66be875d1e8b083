/*
 * Converts world positions into anchors between 0 and 1 on the map and places the player and key
 * markers there. The player's marker follows the networked actor position each frame and can
 * scroll the map, while the key's marker moves only when the collected-keys event fires. Both go
 * through SetMinimapPosition, which differs for them by its two flags.
 */
#include "world/hints/VRMapHintDisplay.h"

#include <algorithm>
#include <cmath>

#include "common/PlayerType.h"
#include "net/ActorNetworkedData.h"
#include "platform/content/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "util/ImageExtensions.h"
#include "world/keys/KeyObjectManager.h"

CABIN_REGISTER_COMPONENT(VRMapHintDisplay);

using platform::RectTransform;
using platform::Vec2;
using platform::Vec3;

namespace {

float InverseLerpClamped(const Vec2& range, float value) {
    // An empty range would divide by zero. With bounds of -10 to 10, a value of 5 gives 0.75, and
    // 14 is held at 1.
    if (range.x == range.y) return 0;
    return platform::Math::Clamp01((value - range.x) / (range.y - range.x));
}

// A direction drawn from a random point inside the unit circle, from the marker's own generator:
// a seed marks the keys in the same places wherever the game is played.
Vec2 RandomDirection() {
    auto& random = platform::Random::For("key hints");
    for (;;) {
        const Vec2 p{random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)};
        const float length = std::sqrt(p.x * p.x + p.y * p.y);
        // Points outside the circle are drawn again so that the square's corners do not favour the
        // diagonals, and points near the centre because dividing by their length would be
        // unstable.
        if (length > 1e-4f && length <= 1.0f) return p / length;
    }
}

}  // namespace

void VRMapHintDisplay::Awake() {
    TelvoSingleton::Awake();
    // Returning here keeps the Director's copy from subscribing to key changes while it is being
    // destroyed.
    if (PlayerType::CurrentType() == VRPlayerType::Director) {
        platform::Object::Destroy(&gameObject());
        return;
    }
    if (RectTransform* key = _KeyLocation ? _KeyLocation->GetComponent<RectTransform>() : nullptr)
        mInitialFuzzyPosition = key->anchorMin;
    if (KeyObjectManager* manager = KeyObjectManager::Get())
        mCollected = manager->OnCollectedKeysChanged.Add([this](int key) { UpdateKeyHint(key); });
}

void VRMapHintDisplay::Update() {
    if (platform::Transform* target = _lookTarget.get()) {
        Vec3 direction = target->position() - transform().position();
        // Dropping the height keeps the map upright as it turns, and a target straight above or
        // below gives no direction to turn to.
        direction.y = 0;
        if (direction.x != 0 || direction.z != 0) transform().SetRotation(platform::Math::LookRotation(direction));
    }
    ActorNetworkedData* data = ActorNetworkedData::Get();
    if (!data || !_PlayerMinimapIcon) return;
    SetMinimapPosition(*_PlayerMinimapIcon, data->ActorPosition, false, true);
    _PlayerMinimapIcon->transform().SetLocalEulerAngles(Vec3{0, 0, -data->ActorRotation.y});
}

void VRMapHintDisplay::ShowOutline(bool show) {
    if (_Outline) _Outline->gameObject().SetActive(show);
}

void VRMapHintDisplay::SetMinimapPosition(platform::RectTransform& marker, const Vec3& worldPosition, bool offset,
                                          bool repositionMap) {
    float u = InverseLerpClamped(_PositionBoundsX, worldPosition.x);
    float v = InverseLerpClamped(_PositionBoundsZ, worldPosition.z);
    const Vec2 mapSize = _MinimapTransform ? _MinimapTransform->rect().size() : Vec2{1, 1};
    // The marker is shifted by a quarter of its own size in a random direction, then held inside
    // the map. For a marker a fifth of the map's width, u moves by at most 0.05 and stays between
    // 0 and 0.8.
    if (offset) {
        const Vec2 markerSize = marker.rect().size();
        const Vec2 s{mapSize.x > 0 ? markerSize.x / mapSize.x : 0, mapSize.y > 0 ? markerSize.y / mapSize.y : 0};
        const Vec2 d = RandomDirection();
        u += d.x * s.x * 0.25f;
        v += d.y * s.y * 0.25f;
        u = std::clamp(u, 0.0f, std::max(0.0f, 1 - s.x));
        v = std::clamp(v, 0.0f, std::max(0.0f, 1 - s.y));
    }
    marker.anchorMin = Vec2{u, v};
    marker.anchorMax = Vec2{u, v};

    if (!repositionMap || !_MinimapScroll || !_MinimapTransform || !_Mask) return;
    platform::RectTransform& map = *_MinimapTransform;
    const float maskHeight = _Mask->rect().height;
    const float y = v * mapSize.y + map.anchoredPosition.y;  // the marker's height inside the mask
    // Scrolls just far enough to bring the marker back within the leeway, but not past the limit.
    // With a map 300 high at position 0, a mask of 200 and a leeway of 10, v of 0.9 gives y of
    // 270, which is 80 too high, so the map moves to -80.
    if (y > maskHeight - _MaskLeeway)
        map.anchoredPosition.y = std::max(map.anchoredPosition.y - (y - (maskHeight - _MaskLeeway)), _MinMinimapPosition);
    if (y < _MaskLeeway) map.anchoredPosition.y = std::min(_MaskLeeway - y + map.anchoredPosition.y, _MaxMinimapPosition);
}

void VRMapHintDisplay::UpdateKeyHint(int key) {
    platform::Log::Info("Hint Display: Updating key " + std::to_string(key));
    RectTransform* marker = _KeyLocation ? _KeyLocation->GetComponent<RectTransform>() : nullptr;
    if (!marker) return;
    // With no key left to look for, the marker returns to the anchor it had in Awake.
    if (key >= KeyObjectManager::cNumberOfKeyObjects) {
        marker->anchorMin = mInitialFuzzyPosition;
        marker->anchorMax = mInitialFuzzyPosition;
        return;
    }
    ActorNetworkedData* data = ActorNetworkedData::Get();
    if (!data) return;
    SetMinimapPosition(*marker, data->GetKeyPosition(key), true, false);
    ImageExtensions::SetAlpha(*_KeyLocation, 0.5f);
}
