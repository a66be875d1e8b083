// SerializationResources: XML records in the resource store. Writing goes to the store's
// folder on disk (a tool's job; the game never writes there); reading goes through the store,
// so a path carries no extension and a file read once stays cached for the run.
// SerializationDataAsset: typed assets of the store.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/DebugUtils.h"
#include "data/SerializationBase.h"
#include "platform/core/Resources.h"

class SerializationResources : public SerializationBase {
public:
    // The store's folder, created when missing.
    static std::filesystem::path ResourcesFolder();

    template <class T>
    static void WriteFileToXML(const T& record, std::string_view relativePathAndFileName,
                               std::string_view creatorType = {}, std::string_view comment = {}) {
        WriteModulesFileToXML(record, GetFullPath(relativePathAndFileName), creatorType, comment);
    }
    // As WriteFileToXML, with a full path.
    template <class T>
    static void WriteModulesFileToXML(const T& record, const std::filesystem::path& fullPath,
                                      std::string_view creatorType = {}, std::string_view comment = {}) {
        CreateFolderOf(fullPath);
        WriteFileWithFullPathToXML(record, fullPath, creatorType, comment);
    }
    // The record of the text asset at that store path, or nothing when it is missing or is not one.
    template <class T>
    static std::optional<T> ReadFileFromXML(std::string_view relativePathAndFileName) {
        auto asset = FindTextAsset(relativePathAndFileName);
        if (!asset) return std::nullopt;
        try {
            return XmlDeserializeFromString<T>(asset->text, std::string(relativePathAndFileName));
        } catch (const SerializationError&) {
            return std::nullopt;
        }
    }
    static void DeleteDirectory(std::string_view relative);
    static void DeleteContentsOfDirectory(std::string_view relative);
    static void DeleteFile(std::string_view relative);
    static bool FileExists(std::string_view relative);
    // The store's folder joined with a path that must stay inside it (DataFolder).
    static std::filesystem::path GetFullPath(std::string_view relative);

    // The store's text asset at a path given with or without its extension; nullptr when missing.
    static std::shared_ptr<platform::TextAsset> FindTextAsset(std::string_view path);

private:
    static void CreateFolderOf(const std::filesystem::path& fullPath);
};

class SerializationDataAsset {
public:
    // The asset of type T at that store path, or nullptr when missing, of another type or broken.
    template <class T>
    static std::shared_ptr<T> LoadObjectFromResources(std::string_view relativePathAndFileName) {
        platform::Resources* resources = CurrentResources();
        if (!resources) return nullptr;
        return resources->Load<T>(std::string(relativePathAndFileName));
    }
    static platform::Resources* CurrentResources();
};

// Records from text assets of the store. These do not catch: a missing asset or a document
// that is not a T throws SerializationError.
template <class T>
T DeserialiseFromTextAsset(const platform::TextAsset* textAsset) {
    DebugUtils::AssertMessage(textAsset != nullptr, "Serialization.DeserialiseFromTextAsset - textAsset is null");
    if (!textAsset) throw SerializationError("Serialization.DeserialiseFromTextAsset - textAsset is null");
    return XmlDeserializeFromString<T>(textAsset->text, textAsset->assetPath());
}

template <class T>
T LoadAsset(std::string_view relativePathAndName) {
    auto asset = SerializationResources::FindTextAsset(relativePathAndName);
    if (!asset) throw SerializationError(std::string(relativePathAndName) + ": no such text asset in the resources");
    return DeserialiseFromTextAsset<T>(asset.get());
}
