// A replay of one run as JSON Lines: a header, then samples of the VR player and the world at
// 10 Hz of game time, and an event line for each moment that matters. Every line is one JSON
// object with "t" saying which of the three it is; times are the Actor device's game seconds.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/map/MapSvg.h"

namespace cabin::replay {

inline constexpr const char* cFormat = "cabin-replay";
inline constexpr int cVersion = 1;
inline constexpr double cSampleInterval = 0.1;

struct Replay {
    nlohmann::json header;
    std::vector<nlohmann::json> samples;  // in time order
    std::vector<nlohmann::json> events;   // in time order
};

// False with `error` naming the file and line when a line is not a replay line.
bool ReadReplay(const std::filesystem::path& file, Replay& replay, std::string& error);
bool ParseReplay(std::istream& in, const std::string& name, Replay& replay, std::string& error);

// The game time of the replay's last line (0 for a replay with none).
double EndTime(const Replay& replay);

// The path, marks and door states of a replay, up to `at` when given.
map::MapOverlay OverlayOf(const Replay& replay, std::optional<double> at);

}  // namespace cabin::replay
