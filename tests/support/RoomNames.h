// Reading the devices' printed lines in tests that run them as processes: the room name the VR
// player read out, and how often a line came.
#pragma once

#include <regex>
#include <string>

namespace cabin::test {

// The last room name the VR player read out, or "".
inline std::string LastRoomName(const std::string& out) {
    static const std::regex spoken("reads out the room name \"([A-Z0-9]+)\"");
    std::string last;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), spoken); it != std::sregex_iterator(); ++it) last = (*it)[1];
    return last;
}

inline size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace cabin::test
