/*
 * Turns one set of held keys per frame into held, pressed and released states, and converts key
 * codes to and from text. Feed compares the new set with the previous one, and the query methods
 * read the result until the next Feed. The Input functions look up the current runtime's keyboard
 * on each call and answer false when there is none.
 */
#include "platform/input/Keyboard.h"

#include <array>
#include <utility>

namespace platform {

void Keyboard::Feed(const std::vector<KeyCode>& held) {
    std::bitset<512> now;
    for (KeyCode k : held) now.set(Index(k));
    // Both edges are taken against the old mHeld, so it is replaced last. With A held before and A
    // and B now, only B goes down; feeding the same set again clears both edges.
    mDown = now & ~mHeld;
    mUp = mHeld & ~now;
    mHeld = now;
}

namespace {
Keyboard* Current() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->FindService<Keyboard>() : nullptr;
}
}  // namespace

namespace Input {
bool GetKey(KeyCode key) {
    Keyboard* k = Current();
    return k && k->GetKey(key);
}
bool GetKeyDown(KeyCode key) {
    Keyboard* k = Current();
    return k && k->GetKeyDown(key);
}
bool GetKeyUp(KeyCode key) {
    Keyboard* k = Current();
    return k && k->GetKeyUp(key);
}
}  // namespace Input

// Matching is case-sensitive: "A" gives 'a' and "Alpha7" gives '7', while "a" matches nothing and
// gives None.
KeyCode KeyCodeFromName(const std::string& name) {
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return static_cast<KeyCode>('a' + (name[0] - 'A'));
    if (name.size() == 6 && name.rfind("Alpha", 0) == 0 && name[5] >= '0' && name[5] <= '9')
        return static_cast<KeyCode>('0' + (name[5] - '0'));
    static const std::pair<const char*, KeyCode> named[] = {
        {"Space", KeyCode::Space},         {"Return", KeyCode::Return},         {"Escape", KeyCode::Escape},
        {"UpArrow", KeyCode::UpArrow},     {"DownArrow", KeyCode::DownArrow},   {"LeftArrow", KeyCode::LeftArrow},
        {"RightArrow", KeyCode::RightArrow}};
    for (auto& [n, k] : named)
        if (name == n) return k;
    return KeyCode::None;
}

std::string KeyCodeName(KeyCode key) {
    const int v = static_cast<int>(key);
    if (v >= 'a' && v <= 'z') return std::string(1, static_cast<char>('A' + (v - 'a')));
    // Digits get the "Alpha" prefix that KeyCodeFromName expects, so '7' survives the trip both
    // ways.
    if (v >= '0' && v <= '9') return "Alpha" + std::string(1, static_cast<char>(v));
    switch (key) {
        case KeyCode::Space: return "Space";
        case KeyCode::Return: return "Return";
        case KeyCode::Escape: return "Escape";
        case KeyCode::UpArrow: return "UpArrow";
        case KeyCode::DownArrow: return "DownArrow";
        case KeyCode::LeftArrow: return "LeftArrow";
        case KeyCode::RightArrow: return "RightArrow";
        default: return "None";
    }
}

}  // namespace platform
