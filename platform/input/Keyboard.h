// Keyboard: the keys held this frame and those that went down this frame, per runtime. A
// driver (scripted, timeline) feeds the held set once per frame in the input phase; game code
// reads it through Input::GetKey / GetKeyDown.
#pragma once

#include <bitset>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/input/KeyCode.h"

namespace platform {

class Keyboard : public RuntimeService {
public:
    explicit Keyboard(Runtime&) {}

    // Replaces the held set; keys not held last frame went down this frame.
    void Feed(const std::vector<KeyCode>& held);
    bool GetKey(KeyCode key) const { return mHeld.test(Index(key)); }
    bool GetKeyDown(KeyCode key) const { return mDown.test(Index(key)); }
    bool GetKeyUp(KeyCode key) const { return mUp.test(Index(key)); }

private:
    static size_t Index(KeyCode key) { return static_cast<size_t>(key) & 511u; }
    std::bitset<512> mHeld, mDown, mUp;
};

namespace Input {
bool GetKey(KeyCode key);
bool GetKeyDown(KeyCode key);
bool GetKeyUp(KeyCode key);
}  // namespace Input

}  // namespace platform
