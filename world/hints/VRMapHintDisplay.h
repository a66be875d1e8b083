// VRMapHintDisplay: the minimap on the VR player's map item. It shows where the player stands
// and, roughly, where the key they are looking for lies: the key marker sits near the key with
// a random offset, pointing to an area rather than to the spot. Not on the Director's device.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "services/TelvoSingleton.h"

class VRMapHintDisplay : public TelvoSingleton<VRMapHintDisplay> {
public:
    platform::Ref<platform::Transform> _lookTarget;
    platform::Vec2 _PositionBoundsX{-10, 10};
    platform::Vec2 _PositionBoundsZ{-10, 10};
    platform::Ref<platform::RectTransform> _PlayerMinimapIcon;
    platform::Ref<platform::Image> _KeyLocation;
    platform::Ref<platform::RectTransform> _MinimapTransform;
    platform::Ref<platform::Image> _Outline;
    bool _MinimapScroll = false;
    platform::Ref<platform::RectTransform> _Mask;
    float _MaskLeeway = 10;
    float _MinMinimapPosition = -145;
    float _MaxMinimapPosition = 0;

    template <class V>
    void Fields(V& v) {
        TelvoSingleton::Fields(v);
        v("_lookTarget", _lookTarget);
        v("_PositionBoundsX", _PositionBoundsX);
        v("_PositionBoundsZ", _PositionBoundsZ);
        v("_PlayerMinimapIcon", _PlayerMinimapIcon);
        v("_KeyLocation", _KeyLocation);
        v("_MinimapTransform", _MinimapTransform);
        v("_Outline", _Outline);
        v("_MinimapScroll", _MinimapScroll);
        v("_Mask", _Mask);
        v("_MaskLeeway", _MaskLeeway);
        v("_MinMinimapPosition", _MinMinimapPosition);
        v("_MaxMinimapPosition", _MaxMinimapPosition);
    }

    void Awake() override;
    void Update() override;

    void ShowOutline(bool show);
    // Puts a marker at a world position on the map, optionally with the fuzzy offset and
    // scrolling the map to keep the marker inside the mask.
    void SetMinimapPosition(platform::RectTransform& marker, const platform::Vec3& worldPosition, bool offset,
                            bool repositionMap);

private:
    void UpdateKeyHint(int key);

    platform::Vec2 mInitialFuzzyPosition{0, 0};
    platform::Subscription mCollected;
};
