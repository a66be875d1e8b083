/*
 * Resolves relative names against the root and runs file-system operations on the result. Each
 * operation that takes a relative name goes through GetFullPath first, so a refused name throws
 * before the operation starts. The calls use the error_code forms of std::filesystem, and Fail
 * turns a reported error into a SerializationError naming the path. The two existence queries
 * answer false on a file-system error instead.
 */
#include "data/DataFolder.h"

#include <algorithm>
#include <string>

#include "platform/core/ConfinedPath.h"

namespace fs = std::filesystem;

void DataFolder::Fail(const fs::path& path, std::string_view what, const std::error_code& ec) {
    throw SerializationError(path.string() + ": " + std::string(what) + ": " + ec.message());
}

void DataFolder::Ensure(const fs::path& folder) {
    std::error_code ec;
    // A missing folder may leave an error in ec; create_directories overwrites it, so the check
    // below sees only the creation's outcome.
    if (fs::is_directory(folder, ec)) return;
    fs::create_directories(folder, ec);
    if (ec) Fail(folder, "cannot create the folder", ec);
}

fs::path DataFolder::GetFullPath(std::string_view relative) const {
    auto full = platform::ConfinedPath(mRoot, relative);
    if (!full)
        throw SerializationError("'" + std::string(relative) + "': refused: a data path must be relative to " +
                                 mRoot.string() + " and stay inside it");
    return *full;
}

bool DataFolder::FileExists(std::string_view relative) const {
    std::error_code ec;
    return fs::is_regular_file(GetFullPath(relative), ec);
}

bool DataFolder::DirectoryExists(std::string_view relative) const {
    std::error_code ec;
    return fs::is_directory(GetFullPath(relative), ec);
}

std::optional<fs::path> DataFolder::CreateDirectory(std::string_view relative) const {
    const fs::path folder = GetFullPath(relative);
    std::error_code ec;
    // A plain file of that name also counts as existing and gives nothing rather than an error.
    if (fs::exists(folder, ec)) return std::nullopt;
    fs::create_directories(folder, ec);
    if (ec) Fail(folder, "cannot create the folder", ec);
    return folder;
}

void DataFolder::DeleteDirectory(std::string_view relative) const {
    const fs::path folder = GetFullPath(relative);
    std::error_code ec;
    // A folder that is already gone is no error. An empty name resolves to the root, so it removes
    // the root too.
    fs::remove_all(folder, ec);
    if (ec) Fail(folder, "cannot delete the folder", ec);
}

void DataFolder::DeleteContentsOfDirectory(std::string_view relative) const {
    // The list is complete before the first removal, so deleting cannot disturb the iteration. A
    // failure partway leaves the earlier files deleted.
    for (const fs::path& file : GetFilesInDirectory(relative, "")) {
        std::error_code ec;
        fs::remove(file, ec);
        if (ec) Fail(file, "cannot delete the file", ec);
    }
}

void DataFolder::DeleteFile(std::string_view relative) const {
    const fs::path file = GetFullPath(relative);
    std::error_code ec;
    // A missing file is no error here.
    fs::remove(file, ec);
    if (ec) Fail(file, "cannot delete the file", ec);
}

std::vector<fs::path> DataFolder::GetFilesInDirectory(std::string_view relative, std::string_view extension) const {
    const fs::path folder = GetFullPath(relative);
    std::vector<fs::path> found;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const std::string name = entry.path().filename().string();
        // The comparison is case-sensitive: ".xml" keeps "a.xml" but not "a.XML".
        if (extension.empty() || name.ends_with(extension)) found.push_back(entry.path());
    }
    if (ec) Fail(folder, "cannot list the folder", ec);
    // Directory iteration has no specified order.
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<fs::path> DataFolder::ListDirectories(std::string_view relative) const {
    const fs::path folder = GetFullPath(relative);
    std::vector<fs::path> found;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
        if (entry.is_directory(ec)) found.push_back(entry.path());
    if (ec) Fail(folder, "cannot list the folder", ec);
    std::sort(found.begin(), found.end());
    return found;
}
