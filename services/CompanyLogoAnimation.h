// CompanyLogoAnimation: the maker's logo in the intro scene. It plays for _AnimationLength
// seconds and then tells the scene manager that the intro is over.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

class CompanyLogoAnimation : public platform::Behaviour {
public:
    float _AnimationLength = 2.0f;

    template <class V>
    void Fields(V& v) {
        v("_AnimationLength", _AnimationLength);
    }

    void Start() override;

private:
    platform::Routine Play();
};
