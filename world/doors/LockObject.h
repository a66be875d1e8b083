// LockObject: a padlock on a door. A door that shuts behind the player locks it with the lock
// name; a key carrying the same code opens it and is used up. The padlock shows while locked.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

class LockObject : public platform::Behaviour {
public:
    bool IsLocked() const { return mIsLocked; }
    const std::string& CurrentKeycode() const { return mCurrentKeycode; }
    platform::Event<> OnUnlock;

    void Awake() override;
    void OnTriggerEnter(platform::Collider& other) override;

    void Lock(const std::string& keyCode);
    bool TryUnlock(const std::string& keyCode);

private:
    bool mIsLocked = false;
    std::string mCurrentKeycode;
    platform::Subscription mUnlocked;
};
