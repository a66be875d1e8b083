// LoadFromBeginning: a marker placed in a scene; it carries one setting and does nothing.
#pragma once

#include "platform/core/Component.h"

class LoadFromBeginning : public platform::Behaviour {
public:
    bool LoadFromMain = true;

    template <class V>
    void Fields(V& v) {
        v("LoadFromMain", LoadFromMain);
    }
};
