#include "data/SerializationResources.h"

#include "platform/core/Runtime.h"

namespace fs = std::filesystem;

platform::Resources* SerializationDataAsset::CurrentResources() {
    platform::Runtime* runtime = platform::Runtime::Current();
    return runtime ? &runtime->GetResources() : nullptr;
}

fs::path SerializationResources::ResourcesFolder() {
    platform::Runtime* runtime = platform::Runtime::Current();
    if (!runtime || runtime->ContentRoot().empty())
        throw SerializationError("this device has no resources folder");
    const fs::path folder = runtime->ContentRoot();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec) throw SerializationError(folder.string() + ": cannot create the folder: " + ec.message());
    }
    return folder;
}

void SerializationResources::CreateFolderOf(const fs::path& fullPath) {
    std::error_code ec;
    fs::create_directories(fullPath.parent_path(), ec);
    if (ec) throw SerializationError(fullPath.parent_path().string() + ": cannot create the folder: " + ec.message());
}

std::shared_ptr<platform::TextAsset> SerializationResources::FindTextAsset(std::string_view path) {
    platform::Resources* resources = SerializationDataAsset::CurrentResources();
    if (!resources) return nullptr;
    std::string storePath(path);
    for (const char* extension : {".xml", ".txt"})
        if (storePath.ends_with(extension)) storePath.resize(storePath.size() - std::string_view(extension).size());
    if (!resources->Exists(storePath)) return nullptr;
    return resources->Load<platform::TextAsset>(storePath);
}

void SerializationResources::DeleteDirectory(std::string_view relative) {
    std::error_code ec;
    fs::remove_all(ResourcesFolder() / fs::path(relative), ec);
    if (ec) throw SerializationError(std::string(relative) + ": cannot delete the folder: " + ec.message());
}

void SerializationResources::DeleteContentsOfDirectory(std::string_view relative) {
    const fs::path folder = ResourcesFolder() / fs::path(relative);
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file()) fs::remove(entry.path(), ec);
    if (ec) throw SerializationError(folder.string() + ": cannot empty the folder: " + ec.message());
}

void SerializationResources::DeleteFile(std::string_view relative) {
    std::error_code ec;
    fs::remove(ResourcesFolder() / fs::path(relative), ec);
    if (ec) throw SerializationError(std::string(relative) + ": cannot delete the file: " + ec.message());
}

bool SerializationResources::FileExists(std::string_view relative) {
    std::error_code ec;
    return fs::is_regular_file(ResourcesFolder() / fs::path(relative), ec);
}
