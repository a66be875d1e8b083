/*
 * Reaches the resource store by two routes, both starting from the runtime that is current at the
 * call. Paths, deletions and FileExists work on the content folder on disk and throw when there is
 * no runtime or content root. FindTextAsset asks the store itself and answers null instead.
 */
#include "data/SerializationResources.h"

#include "data/DataFolder.h"
#include "platform/core/Runtime.h"

namespace fs = std::filesystem;

platform::Resources* SerializationDataAsset::CurrentResources() {
    platform::Runtime* runtime = platform::Runtime::Current();
    return runtime ? &runtime->GetResources() : nullptr;
}

fs::path SerializationResources::ResourcesFolder() {
    platform::Runtime* runtime = platform::Runtime::Current();
    // An empty root is refused because paths joined to it would stay relative to the working
    // directory.
    if (!runtime || runtime->ContentRoot().empty())
        throw SerializationError("this device has no resources folder");
    const fs::path folder = runtime->ContentRoot();
    DataFolder::Ensure(folder);
    return folder;
}

void SerializationResources::CreateFolderOf(const fs::path& fullPath) { DataFolder::Ensure(fullPath.parent_path()); }

std::shared_ptr<platform::TextAsset> SerializationResources::FindTextAsset(std::string_view path) {
    platform::Resources* resources = SerializationDataAsset::CurrentResources();
    if (!resources) return nullptr;
    std::string storePath(path);
    // Each ending is tried once, in this order: "a.xml" and "a.txt.xml" both become "a", while
    // "a.xml.txt" becomes "a.xml".
    for (const char* extension : {".xml", ".txt"})
        if (storePath.ends_with(extension)) storePath.resize(storePath.size() - std::string_view(extension).size());
    // Asking first lets a missing asset give null without a Load call.
    if (!resources->Exists(storePath)) return nullptr;
    return resources->Load<platform::TextAsset>(storePath);
}

void SerializationResources::DeleteDirectory(std::string_view relative) { DataFolder(ResourcesFolder()).DeleteDirectory(relative); }
void SerializationResources::DeleteContentsOfDirectory(std::string_view relative) {
    DataFolder(ResourcesFolder()).DeleteContentsOfDirectory(relative);
}
void SerializationResources::DeleteFile(std::string_view relative) { DataFolder(ResourcesFolder()).DeleteFile(relative); }
bool SerializationResources::FileExists(std::string_view relative) { return DataFolder(ResourcesFolder()).FileExists(relative); }
fs::path SerializationResources::GetFullPath(std::string_view relative) {
    return DataFolder(ResourcesFolder()).GetFullPath(relative);
}
