/*
 * Keeps the quality level within the list of names, starting at High; stepping past either end
 * stays there but still counts as a change.
 */
#include "platform/core/Quality.h"

#include <algorithm>

#include "platform/core/Runtime.h"

namespace platform {

Quality::Quality() : mNames{"Low", "Medium", "High"}, mLevel(2) {}

void Quality::SetQualityLevel(int level, bool) {
    mLevel = std::clamp(level, 0, static_cast<int>(mNames.size()) - 1);
    ++mChanges;
}

void Quality::IncreaseLevel(bool expensive) { SetQualityLevel(mLevel + 1, expensive); }
void Quality::DecreaseLevel(bool expensive) { SetQualityLevel(mLevel - 1, expensive); }

Quality& Quality::Current() {
    // Shared by callers with no current runtime; changes made here reach no device.
    static Quality none;
    Runtime* rt = Runtime::Current();
    return rt ? rt->GetQuality() : none;
}

}  // namespace platform
