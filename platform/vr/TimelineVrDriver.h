// TimelineVrDriver: headset input from a timeline file, for headless runs. The file is JSON:
//   {"frames": [{"t": 0.0, "head": {"position": [0,1.7,0], "rotation": [0,0,0]},
//                "left": {...}, "right": {...}, "buttons": ["A", "RIndexTrigger"],
//                "keys": ["Alpha1"], "focus": true, "recenter": false}, ...]}
// Entries are in time order. Poses are interpolated linearly between entries; buttons, keys
// and focus are those of the latest entry at or before the time. Rotations are Euler degrees.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/vr/VrDriver.h"

namespace platform {

class TimelineVrDriver : public VrDriver {
public:
    struct Entry {
        double t = 0;
        std::optional<Pose> head, left, right;
        uint32_t buttons = 0;
        std::vector<KeyCode> keys;
        bool focus = true;
        bool recenter = false;
    };

    // Reads and checks the file; on a fault returns nullopt and sets error to
    // "<file>: <json path>: <what>".
    static std::optional<TimelineVrDriver> Load(const std::filesystem::path& file, std::string& error);
    static std::optional<TimelineVrDriver> Parse(const std::string& text, const std::string& name, std::string& error);

    void Poll(double time, VrFrameInput& frame) override;
    const std::vector<Entry>& entries() const { return mEntries; }

private:
    std::vector<Entry> mEntries;
    size_t mRecentred = 0;  // entries whose recentre was already reported
};

}  // namespace platform
