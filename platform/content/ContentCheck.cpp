/*
 * Checks a content folder by loading its JSON files on a separate Runtime and collecting the
 * errors as lines of text. CheckContent builds scenes and prefabs, reads the errors back from that
 * device's log, then runs the checks added through RegisterFolderCheck, which must be registered
 * beforehand. ForEachComponent and PlaceInFile work on the raw files: the first finds components
 * and hands out their JSON pointers, the second turns such a pointer into a file, line and column.
 */
#include "platform/content/ContentCheck.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/content/ObjectBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Runtime.h"

namespace platform {

namespace fs = std::filesystem;

namespace {
std::vector<FolderCheck>& FolderChecks() {
    // Created on first use, so a check can register during static initialisation of another source
    // file, whatever the order.
    static std::vector<FolderCheck> checks;
    return checks;
}
}  // namespace

namespace {
std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Visit(const nlohmann::json& j, const std::string& pointer, const std::string& type, const fs::path& file,
           const std::function<void(const fs::path&, const std::string&, const nlohmann::json&)>& visit) {
    if (j.is_object()) {
        // The pointer test skips objects that carry the same "type" outside a components list:
        // "/objects/0/components/2" counts, "/objects/0" does not. The walk continues below a
        // match, so nested ones are found too.
        if (auto it = j.find("type"); it != j.end() && *it == type && pointer.find("/components/") != std::string::npos)
            visit(file, pointer, j);
        for (const auto& [key, value] : j.items()) Visit(value, pointer + "/" + key, type, file, visit);
    } else if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i) Visit(j[i], pointer + "/" + std::to_string(i), type, file, visit);
    }
}
}  // namespace

void ForEachComponent(const fs::path& root, const std::string& type,
                      const std::function<void(const fs::path&, const std::string&, const nlohmann::json&)>& visit) {
    for (const char* folder : {"Scenes", "Prefabs"}) {
        std::vector<fs::path> files;
        std::error_code ec;
        // With the error code, a missing folder ends the loop instead of throwing. Directory order
        // is unspecified, hence the sort below.
        for (auto it = fs::recursive_directory_iterator(root / folder, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->path().extension() == ".json") files.push_back(it->path());
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            // Parsing without exceptions yields a discarded value for broken JSON, and such a file
            // is skipped here without a report.
            const auto j = nlohmann::json::parse(ReadText(file), nullptr, false);
            if (!j.is_discarded()) Visit(j, "", type, file, visit);
        }
    }
}

std::string PlaceInFile(const fs::path& file, const std::string& pointer) {
    const std::string text = ReadText(file);
    const LineColumn at = LineColumnAt(text, OffsetOfPointer(text, pointer));
    return file.string() + ":" + std::to_string(at.line) + ":" + std::to_string(at.column);
}

bool RegisterFolderCheck(FolderCheck check) {
    FolderChecks().push_back(check);
    return true;
}

ContentReport CheckContent(const fs::path& root, const ContentLimits& limits) {
    ContentReport report;
    RuntimeOptions options;
    options.name = "check";
    options.contentRoot = root;
    options.echoLog = false;
    options.contentLimits = limits;
    Runtime device(options);
    // Makes the new device current while the content is built, so code that asks for the current
    // Runtime gets this one, not the caller's.
    Runtime::Scope scope(device);

    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".json") files.push_back(it->path());
    std::sort(files.begin(), files.end());

    const fs::path scenes = root / "Scenes";
    for (const fs::path& file : files) {
        ++report.files;
        const fs::path relative = file.lexically_relative(root);
        ObjectBuilder builder(device);
        // Only files directly in Scenes are built as scenes; one in a subfolder takes the asset
        // path below.
        if (file.parent_path() == scenes) {
            if (!builder.BuildSceneFile(file)) device.GetResources().ReportContentError(builder.error());
            continue;
        }
        const std::string path = (relative.parent_path() / relative.stem()).generic_string();
        auto asset = device.GetResources().LoadAsset(path);
        if (auto* prefab = dynamic_cast<Prefab*>(asset.get()))
            if (!builder.BuildPrefab(prefab->document(), prefab->file())) device.GetResources().ReportContentError(builder.error());
    }
    // The log is read before the folder checks run, so a check must return its problems; an error
    // it only logs does not reach the report.
    for (const auto& entry : device.GetLog().Entries())
        if (entry.level == LogLevel::Error) report.problems.push_back(entry.text);
    for (FolderCheck check : FolderChecks())
        for (std::string& line : check(device, root)) report.problems.push_back(std::move(line));
    return report;
}

}  // namespace platform
