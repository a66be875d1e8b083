// ContentCheck: loads every scene, prefab and record of a content folder the way a device would,
// builds nothing live, and lists every problem, one line each ("<file>:<line>:<column>: ...").
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/content/ContentFile.h"

namespace platform {

struct ContentReport {
    std::vector<std::string> problems;
    int files = 0;  // content files looked at
};

ContentReport CheckContent(const std::filesystem::path& root, const ContentLimits& limits = {});

}  // namespace platform
