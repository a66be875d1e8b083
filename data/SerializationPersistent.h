// SerializationPersistent: records in the persistent folder,
//   <persistent data folder>/<FilePaths::PERSISTENT()>/<relative path>,
// which no version change ever discards. The folder is created when missing; paths must stay
// inside it (DataFolder).
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "data/SerializationBase.h"

class DataFolder;

class SerializationPersistent : public SerializationBase {
public:
    template <class T>
    static void WriteFileToXML(const T& record, std::string_view relativePathAndFileName,
                               std::string_view creatorType = {}, std::string_view comment = {}) {
        WriteFileWithFullPathToXML(record, GetFullPath(relativePathAndFileName), creatorType, comment);
    }
    template <class T>
    static T ReadFileFromXML(std::string_view relativePathAndFileName) {
        return ReadFileWithFullPathFromXML<T>(GetFullPath(relativePathAndFileName));
    }
    static bool FileExists(std::string_view relative);
    static bool DirectoryExists(std::string_view relative);
    static std::optional<std::filesystem::path> CreateDirectory(std::string_view relative);
    static std::filesystem::path GetFullPath(std::string_view relative);

private:
    static DataFolder Folder();
};
