// DataFolder: a folder of files named by paths relative to it: the versioned and the persistent
// user-data folders and the resource store's folder on disk. Every path must stay inside the
// folder: an absolute path or one with a ".." part throws SerializationError naming it, as do
// file-system failures.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "data/SerializationError.h"

class DataFolder {
public:
    explicit DataFolder(std::filesystem::path root) : mRoot(std::move(root)) {}

    const std::filesystem::path& Root() const { return mRoot; }
    // The folder itself for an empty path.
    std::filesystem::path GetFullPath(std::string_view relative) const;

    bool FileExists(std::string_view relative) const;
    bool DirectoryExists(std::string_view relative) const;
    // The new folder, or nothing when it already existed.
    std::optional<std::filesystem::path> CreateDirectory(std::string_view relative) const;
    void DeleteDirectory(std::string_view relative) const;
    // Deletes the files directly in the folder; sub-folders stay.
    void DeleteContentsOfDirectory(std::string_view relative) const;
    void DeleteFile(std::string_view relative) const;
    // Files directly in the folder; all of them for an empty extension, else those ending in it. Sorted.
    std::vector<std::filesystem::path> GetFilesInDirectory(std::string_view relative, std::string_view extension) const;
    // Sub-folders directly in the folder whose names pass the filter, sorted.
    template <class Keep>
    std::vector<std::filesystem::path> GetDirectories(std::string_view relative, Keep keep) const {
        std::vector<std::filesystem::path> found;
        for (const std::filesystem::path& sub : ListDirectories(relative))
            if (keep(sub.filename().string())) found.push_back(sub);
        return found;
    }

    // Creates the folder (and its parents) when missing.
    static void Ensure(const std::filesystem::path& folder);
    [[noreturn]] static void Fail(const std::filesystem::path& path, std::string_view what, const std::error_code& ec);

private:
    std::vector<std::filesystem::path> ListDirectories(std::string_view relative) const;
    std::filesystem::path mRoot;
};
