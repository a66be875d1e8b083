// BodyPartUpdater: on the Director's avatar of the VR player; moves the avatar's head and hand
// targets to the last received locations and grows the avatar to the tallest head seen.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "services/TelvoSingleton.h"

class BodyPartUpdater : public TelvoSingleton<BodyPartUpdater> {
public:
    platform::Ref<platform::Transform> headPosition;
    platform::Ref<platform::Transform> leftHandPosition;
    platform::Ref<platform::Transform> rightHandPosition;
    // The object of the avatar's body-scale calibration.
    platform::Ref<platform::GameObject> Calibration;

    template <class V>
    void Fields(V& v) {
        TelvoSingleton::Fields(v);
        v("headPosition", headPosition);
        v("leftHandPosition", leftHandPosition);
        v("rightHandPosition", rightHandPosition);
        v("Calibration", Calibration);
    }

    void Update() override;
    void Recalibrate() { ++mScaleUpdatesQueued; }
    void SetCharacterPosition(const platform::Vec3& position);

    bool Positioned() const { return mPositioned; }
    float MaxRecordedHeadHeight() const { return maxRecordedHeadHeight; }
    // Body-scale updates asked of the calibration so far.
    int ScaleUpdatesQueued() const { return mScaleUpdatesQueued; }

private:
    bool mPositioned = false;
    float maxRecordedHeadHeight = 0;
    int mScaleUpdatesQueued = 0;
};
