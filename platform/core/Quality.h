// Quality: the engine's graphics quality levels (names, current index). State only: nothing
// renders here, but the game reads and sets the level as it would on a device.
#pragma once

#include <string>
#include <vector>

namespace platform {

class Quality {
public:
    Quality();
    const std::vector<std::string>& names() const { return mNames; }
    int GetQualityLevel() const { return mLevel; }
    const std::string& CurrentName() const { return mNames[static_cast<size_t>(mLevel)]; }
    void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    void IncreaseLevel(bool applyExpensiveChanges = false);
    void DecreaseLevel(bool applyExpensiveChanges = false);
    int changeCount() const { return mChanges; }

    static Quality& Current();

private:
    std::vector<std::string> mNames;
    int mLevel;
    int mChanges = 0;
};

}  // namespace platform
