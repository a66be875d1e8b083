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

class Runtime;

// A check across files (what one file names in another, what a record's graph does with the
// scene objects): run by CheckContent on its device once every file has loaded. It returns
// whole problem lines, each as ContentErrorLine gives them.
using FolderCheck = std::vector<std::string> (*)(Runtime& device, const std::filesystem::path& root);
bool RegisterFolderCheck(FolderCheck check);
#define CABIN_REGISTER_FOLDER_CHECK(fn) \
    [[maybe_unused]] static const bool cabin_folder_check_##fn = ::platform::RegisterFolderCheck(&fn)

}  // namespace platform
