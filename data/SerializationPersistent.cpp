/*
 * Resolves relative paths against the persistent folder through a DataFolder built for each call,
 * and because Folder() ensures the directory first, even FileExists can create it; unlike
 * Serialization, nothing here starts a clean-up of old versions.
 */
#include "data/SerializationPersistent.h"

#include "data/DataFolder.h"
#include "data/FilePaths.h"
#include "data/PersistentDataPath.h"

namespace fs = std::filesystem;

DataFolder SerializationPersistent::Folder() {
    const fs::path folder = PersistentDataPath() / FilePaths::PERSISTENT();
    DataFolder::Ensure(folder);
    return DataFolder(folder);
}

fs::path SerializationPersistent::GetFullPath(std::string_view relative) { return Folder().GetFullPath(relative); }
bool SerializationPersistent::FileExists(std::string_view relative) { return Folder().FileExists(relative); }
bool SerializationPersistent::DirectoryExists(std::string_view relative) { return Folder().DirectoryExists(relative); }
std::optional<fs::path> SerializationPersistent::CreateDirectory(std::string_view relative) {
    return Folder().CreateDirectory(relative);
}
