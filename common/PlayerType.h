// PlayerType: the device's role, set once at start-up and read everywhere.
#pragma once

#include "common/VRPlayerType.h"
#include "services/TelvoSingleton.h"

class PlayerType : public TelvoSingleton<PlayerType> {
public:
    // Stores the role the first time; later calls are ignored.
    void SetType(VRPlayerType type);
    // The role of the current device (Actor until start-up has set it).
    static VRPlayerType CurrentType();
    bool IsSet() const { return Set; }

private:
    VRPlayerType mCurrentType = VRPlayerType::Actor;
    bool Set = false;
};
