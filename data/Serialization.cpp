/*
 * Resolves relative paths against the current version's folder and leaves the file work to a
 * DataFolder or to the inherited full-path readers and writers. The path-taking methods end up in
 * Folder(), which works out the persistent path afresh, runs the once-per-folder clean-up and
 * makes sure the version folder exists. Even a query such as FileExists can therefore delete old
 * versions and create a folder. The set of cleaned folders, guarded by its mutex, is the state
 * these calls share.
 */
#include "data/Serialization.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "data/CryptographyUtils.h"
#include "data/DataFolder.h"
#include "data/FilePaths.h"
#include "data/PersistentDataPath.h"

namespace fs = std::filesystem;

namespace {

// Persistent folders already cleaned of old versions in this run. A process may run several
// devices, each with its own folder; each is cleaned once.
std::mutex sCleanMutex;
std::set<fs::path> sCleanedFolders;

// Being noreturn, this relies on DataFolder::Fail to throw; if that call came back, the behaviour
// would be undefined.
[[noreturn]] void FileSystemFailure(const fs::path& path, std::string_view what, const std::error_code& ec) {
    DataFolder::Fail(path, what, ec);
}

}  // namespace

std::string Serialization::EncryptedFileName(std::string_view name) {
    return UseEncryption() ? CryptographyUtils::Encrypt(name) : std::string(name);
}

void Serialization::CleanUpOldVersions(const fs::path& persistent) {
    {
        std::lock_guard lock(sCleanMutex);
        // The insert marks the folder before anything is deleted, so a clean-up that throws is not
        // tried again in this run.
        if (!sCleanedFolders.insert(persistent).second) return;
    }
    std::error_code ec;
    // With no folder yet there is nothing to clean; the error_code overload gives false here
    // instead of throwing.
    if (!fs::is_directory(persistent, ec)) return;
    const std::string stem = FilePaths::USER_DATA_VERSION();
    const std::string current = FilePaths::GetVersionFolder();
    // Folders are collected first and deleted after the walk, since it is unspecified whether a
    // running directory_iterator notices removals.
    std::vector<fs::path> doomed;
    for (const fs::directory_entry& entry : fs::directory_iterator(persistent, ec)) {
        if (!entry.is_directory(ec)) continue;
        const std::string name = entry.path().filename().string();
        // With a stem "Data_" and a current folder "Data_91", "Data_90" is doomed, "Data_91"
        // stays, and a folder without the stem is left alone.
        if (name.find(stem) != std::string::npos && entry.path().string().find(current) == std::string::npos)
            doomed.push_back(entry.path());
    }
    for (const fs::path& folder : doomed) {
        fs::remove_all(folder, ec);
        if (ec) FileSystemFailure(folder, "cannot delete an old user-data version", ec);
    }
}

DataFolder Serialization::Folder() {
    const fs::path persistent = PersistentDataPath();
    CleanUpOldVersions(persistent);
    const fs::path folder = persistent / FilePaths::GetVersionFolder();
    DataFolder::Ensure(folder);
    return DataFolder(folder);
}

fs::path Serialization::GetFullPath(std::string_view relative) { return Folder().GetFullPath(relative); }

void Serialization::WriteAllBytes(std::string_view relative, const std::vector<uint8_t>& bytes) {
    WriteBytesAtomically(GetFullPath(relative), bytes);
}

std::vector<uint8_t> Serialization::ReadAllBytes(std::string_view relative) { return ReadBytes(GetFullPath(relative)); }

// For "abcbd" against "a*bd", the star first covers nothing, "b" matches, then "c" fails against
// "d". The star grows to "b", then to "bc", after which "bd" matches and both ends are reached
// together.
bool Serialization::MatchesPattern(std::string_view name, std::string_view pattern) {
    // Iterative glob with backtracking to the last '*'.
    size_t n = 0, p = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            // On a mismatch the last star swallows one more character and the pattern resumes just
            // behind it. Earlier stars need no second try.
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // A pattern with more than stars left over fails: "ab" against "abc" stops at 2 of 3.
    return p == pattern.size();
}

std::vector<fs::path> Serialization::GetDirectories(std::string_view relative, std::string_view searchPattern) {
    return Folder().GetDirectories(relative, [&](const std::string& name) { return MatchesPattern(name, searchPattern); });
}

void Serialization::DeleteDirectories(std::string_view relative) {
    if (!DirectoryExists(relative)) return;
    std::error_code ec;
    // The list is complete before the first deletion. The first failure throws, leaving the
    // remaining sub-folders in place.
    for (const fs::path& sub : GetDirectories(relative, "*")) {
        fs::remove_all(sub, ec);
        if (ec) FileSystemFailure(sub, "cannot delete the folder", ec);
    }
}

void Serialization::DeleteDirectory(std::string_view relative) { Folder().DeleteDirectory(relative); }
void Serialization::DeleteContentsOfDirectory(std::string_view relative) { Folder().DeleteContentsOfDirectory(relative); }
void Serialization::DeleteFile(std::string_view relative) { Folder().DeleteFile(relative); }
bool Serialization::FileExists(std::string_view relative) { return Folder().FileExists(relative); }
bool Serialization::DirectoryExists(std::string_view relative) { return Folder().DirectoryExists(relative); }
std::optional<fs::path> Serialization::CreateDirectory(std::string_view relative) { return Folder().CreateDirectory(relative); }

std::vector<fs::path> Serialization::GetFilesInDirectory(std::string_view relative, std::string_view fileExtention) {
    return Folder().GetFilesInDirectory(relative, fileExtention);
}
