// ContentCheck: loads every scene, prefab and record of a content folder the way a device would,
// builds nothing live, and lists every problem, one line each ("<file>:<line>:<column>: ...").
#pragma once

#include <filesystem>
#include <functional>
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
// Every component of `type` in the folder's scenes and prefabs (files that parse), with its file
// and its JSON pointer ("/objects/0/components/1").
void ForEachComponent(const std::filesystem::path& root, const std::string& type,
                      const std::function<void(const std::filesystem::path& file, const std::string& pointer,
                                               const nlohmann::json& component)>& visit);
// "<file>:<line>:<column>" of a JSON pointer in a file.
std::string PlaceInFile(const std::filesystem::path& file, const std::string& pointer);

#define CABIN_REGISTER_FOLDER_CHECK(fn) \
    [[maybe_unused]] static const bool cabin_folder_check_##fn = ::platform::RegisterFolderCheck(&fn)

}  // namespace platform
