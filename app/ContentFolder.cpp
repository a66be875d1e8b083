/*
 * Finds the content and user-data folders and answers questions about the content before a device
 * starts. The content folder comes from the option, the environment or a list of usual places, and
 * the other functions take the folder found. Two of them load it through the platform's own
 * classes, while the choice of scenes for a run reads the JSON files directly and treats an
 * unreadable one as naming nothing.
 */
#include "app/ContentFolder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/content/ContentCheck.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"

#include <nlohmann/json.hpp>

namespace cabin::app {

namespace fs = std::filesystem;

namespace {

// Uses Linux's link to the running program. On failure the path is empty, and the places that
// depend on the executable are left out of the search.
fs::path Executable() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path{} : self;
}

}  // namespace

// A folder named by the option or the variable is final: if it does not exist the search fails
// there, so a mistyped path is not silently replaced by another folder. An empty variable counts
// as unset. The folder is written only on success and the error only on failure.
bool FindContentFolder(const std::string& given, fs::path& folder, std::string& error) {
    std::error_code ec;
    if (!given.empty()) {
        if (fs::is_directory(given, ec)) {
            folder = given;
            return true;
        }
        error = "cabin: the content folder '" + given + "' (--content) does not exist";
        return false;
    }
    if (const char* env = std::getenv("CABIN_CONTENT"); env && *env) {
        if (fs::is_directory(env, ec)) {
            folder = env;
            return true;
        }
        error = std::string("cabin: the content folder '") + env + "' ($CABIN_CONTENT) does not exist";
        return false;
    }
    std::vector<fs::path> places{"content"};
    const fs::path exe = Executable();
    // Going up from the file and then from its directory, /usr/bin/cabin gives
    // /usr/share/cabin/content.
    if (!exe.empty()) places.push_back(exe.parent_path().parent_path() / "share" / "cabin" / "content");
#ifdef CABIN_SOURCE_CONTENT
    // A build tree's executable uses the content of the tree it was built from.
    if (!exe.empty() && fs::exists(exe.parent_path() / "CMakeCache.txt", ec)) places.push_back(CABIN_SOURCE_CONTENT);
#endif
    std::string looked;
    for (const auto& place : places) {
        if (fs::is_directory(place, ec)) {
            folder = place;
            return true;
        }
        looked += (looked.empty() ? "" : ", ") + place.string();
    }
    error = "cabin: no content folder found (looked in --content, $CABIN_CONTENT, " + looked +
            "); give one with --content DIR";
    return false;
}

fs::path DefaultUserData(const std::string& role) {
    // Only an absolute XDG_DATA_HOME counts; a relative one falls through to HOME. With neither
    // usable, the folder is userdata/<role> under the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "cabin" / role;
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local" / "share" / "cabin" / role;
    return fs::path("userdata") / role;
}

bool ContentIsSound(const fs::path& folder) {
    const platform::ContentReport report = platform::CheckContent(folder);
    if (report.problems.empty()) return true;
    for (const auto& line : report.problems) std::fprintf(stderr, "%s\n", line.c_str());
    std::fprintf(stderr, "cabin: %zu problem%s in the content folder %s; nothing was started (see `cabin check --content %s`)\n",
                 report.problems.size(), report.problems.size() == 1 ? "" : "s", folder.string().c_str(),
                 folder.string().c_str());
    return false;
}

std::string SceneList(const fs::path& folder) {
    platform::Runtime probe({.name = "scenes", .contentRoot = folder, .echoLog = false});
    std::string out;
    for (const auto& name : probe.GetSceneManager().BuildList()) out += (out.empty() ? "" : ", ") + name;
    return out;
}

namespace {

// The file's JSON, or null when it is missing or not JSON (the content check reports those).
nlohmann::json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    // Parsing without exceptions gives a discarded value on failure. That is neither an object nor
    // an array, so FindText finds nothing in it. The last argument lets the files hold comments.
    return nlohmann::json::parse(in, nullptr, false, true);
}

// The first text value under `key` anywhere in `node`.
std::string FindText(const nlohmann::json& node, const std::string& key) {
    // An object's own key is tried before its children, which are visited in key order, not file
    // order. A value that is not text does not end the search, and an empty text counts as not
    // found.
    if (node.is_object()) {
        if (auto it = node.find(key); it != node.end() && it->is_string()) return it->get<std::string>();
        for (const auto& [name, child] : node.items())
            if (std::string found = FindText(child, key); !found.empty()) return found;
    } else if (node.is_array()) {
        for (const auto& child : node)
            if (std::string found = FindText(child, key); !found.empty()) return found;
    }
    return {};
}

}  // namespace

std::vector<std::string> ScenesOfRun(const fs::path& folder, const std::string& scene, const std::string& role) {
    bool environment = false;
    std::error_code ec;
    // With the error code given, a missing Environment folder makes an empty loop, and the scene
    // is then treated as an ordinary one.
    for (const auto& entry : fs::directory_iterator(folder / "Data" / "Environment", ec))
        if (entry.path().extension() == ".json" && FindText(ReadJson(entry.path()), "_SceneName") == scene) environment = true;
    if (!environment) return {scene};
    const std::string playSet =
        FindText(ReadJson(folder / "Scenes" / "Start.json"), role == "director" ? "_DirectorPlaySetScene" : "_ActorPlaySetScene");
    std::vector<std::string> scenes;
    // A play set that is not named, or has no scene file, is left out, and the environment is
    // returned alone. Otherwise the play set comes first in the list.
    if (!playSet.empty() && fs::is_regular_file(folder / "Scenes" / (playSet + ".json"))) scenes.push_back(playSet);
    scenes.push_back(scene);
    return scenes;
}

}  // namespace cabin::app
