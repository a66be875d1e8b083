#include "data/SerializationPersistent.h"

#include "data/FilePaths.h"
#include "data/PersistentDataPath.h"

namespace fs = std::filesystem;

fs::path SerializationPersistent::GetFullPath(std::string_view relative) {
    const fs::path folder = PersistentDataPath() / FilePaths::PERSISTENT();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec) throw SerializationError(folder.string() + ": cannot create the folder: " + ec.message());
    }
    return relative.empty() ? folder : folder / fs::path(relative);
}

bool SerializationPersistent::FileExists(std::string_view relative) {
    std::error_code ec;
    return fs::is_regular_file(GetFullPath(relative), ec);
}

bool SerializationPersistent::DirectoryExists(std::string_view relative) {
    std::error_code ec;
    return fs::is_directory(GetFullPath(relative), ec);
}

std::optional<fs::path> SerializationPersistent::CreateDirectory(std::string_view relative) {
    const fs::path folder = GetFullPath(relative);
    std::error_code ec;
    if (fs::exists(folder, ec)) return std::nullopt;
    fs::create_directories(folder, ec);
    if (ec) throw SerializationError(folder.string() + ": cannot create the folder: " + ec.message());
    return folder;
}
