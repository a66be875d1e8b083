// BodyPartTracker: on a tracked part of the VR rig (head, hands); streams its pose every frame.
#pragma once

#include "net/ActorNetworkedData.h"
#include "platform/core/Component.h"

class BodyPartTracker : public platform::Behaviour {
public:
    ActorNetworkedData::BodyPart bodyPart = ActorNetworkedData::BodyPart::None;

    template <class V>
    void Fields(V& v) {
        v("bodyPart", bodyPart);
    }
    void Update() override;
};
