// MapSvg: draws a floor plan as an SVG picture, north up, with a scale bar and a legend; with an
// overlay, the VR player's path coloured by time and the moments of a game on it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/map/FloorPlan.h"

namespace cabin::map {

struct OverlayMark {
    double time = 0;
    std::string kind;  // "key", "scare", "door", "death", "won", "lost", "knock"
    std::string label;
    Point at;
};

// What a replay adds to the plan; times in seconds of game time.
struct MapOverlay {
    struct Sample {
        double time = 0;
        Point at;
        float yaw = 0;
    };
    std::vector<Sample> path;
    std::vector<OverlayMark> marks;
    std::vector<std::string> lockedDoors;  // door ids locked at the moment drawn
    std::vector<std::string> openDoors;
    bool hasDoorStates = false;
    std::optional<double> at;  // the moment drawn; everything later is left out
};

// A piece of the plan around one place, drawn without the legend (a camera feed's picture).
struct MapWindow {
    Point centre;
    float radius = 4;
    std::string title;
};

std::string DrawMapSvg(const FloorPlan& plan, const MapOverlay* overlay = nullptr, const MapWindow* window = nullptr);

}  // namespace cabin::map
