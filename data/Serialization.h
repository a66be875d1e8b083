// Serialization: records and files in the versioned user-data folder,
//   <persistent data folder>/<FilePaths::GetVersionFolder()>/<relative path>.
// The first time a run forms a path under a persistent data folder, older version folders
// there are deleted (raising NON_PERSISTANT_VERSION_NUMBER discards earlier user data); the
// current version folder is created when missing.
//
// Failures throw SerializationError (see SerializationBase); callers test FileExists first. A
// relative path that is absolute or climbs out with ".." is refused the same way (DataFolder).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/SerializationBase.h"

class DataFolder;

class Serialization : public SerializationBase {
public:
    static constexpr int NON_PERSISTANT_VERSION_NUMBER = 91;

    // The name unchanged in a development build, its MD5 hash when files are enciphered.
    static std::string EncryptedFileName(std::string_view name);

    template <class T>
    static void WriteFileToXML(const T& record, std::string_view relativePathAndFileName,
                               std::string_view creatorType = {}, std::string_view comment = {}) {
        WriteFileWithFullPathToXML(record, GetFullPath(relativePathAndFileName), creatorType, comment);
    }
    template <class T>
    static T ReadFileFromXML(std::string_view relativePathAndFileName) {
        return ReadFileWithFullPathFromXML<T>(GetFullPath(relativePathAndFileName));
    }

    // Raw bytes, never enciphered.
    static void WriteAllBytes(std::string_view relative, const std::vector<uint8_t>& bytes);
    static std::vector<uint8_t> ReadAllBytes(std::string_view relative);

    // Sub-folders whose names match the pattern ('*' and '?' wildcards), sorted.
    static std::vector<std::filesystem::path> GetDirectories(std::string_view relative, std::string_view searchPattern = "*");
    // Empties and removes each direct sub-folder of the folder; the folder itself stays.
    static void DeleteDirectories(std::string_view relative);
    static void DeleteDirectory(std::string_view relative);
    // Deletes the files directly in the folder; sub-folders stay.
    static void DeleteContentsOfDirectory(std::string_view relative);
    static void DeleteFile(std::string_view relative);
    static bool FileExists(std::string_view relative);
    static bool DirectoryExists(std::string_view relative);
    // The new folder, or nothing when it already existed.
    static std::optional<std::filesystem::path> CreateDirectory(std::string_view relative);
    // Files directly in the folder; all of them for an empty extension, else those ending in it.
    static std::vector<std::filesystem::path> GetFilesInDirectory(std::string_view relative, std::string_view fileExtention);
    static std::filesystem::path GetFullPath(std::string_view relative);

    // A record from XML text, or nothing when the text is not one.
    template <class T>
    static std::optional<T> FromString(std::string_view text) {
        try {
            return XmlDeserializeFromString<T>(text);
        } catch (const SerializationError&) {
            return std::nullopt;
        }
    }

    // Writes `member` at `path` unless the record stored there already equals it.
    template <class T>
    static void OverwriteLocalXmlIfDifferentToCloudData(const T& member, std::string_view path,
                                                        std::string_view creatorType = {}) {
        if (FileExists(path)) {
            try {
                if (XmlSerializeToString(ReadFileFromXML<T>(path)) == XmlSerializeToString(member)) return;
            } catch (const SerializationError&) {
                // an unreadable local copy is replaced by the cloud one
            }
        }
        WriteFileToXML(member, path, creatorType, {});
    }

    // '*' and '?' wildcard match of a whole name.
    static bool MatchesPattern(std::string_view name, std::string_view pattern);

private:
    static DataFolder Folder();
    static void CleanUpOldVersions(const std::filesystem::path& persistent);
};
