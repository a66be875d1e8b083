// SerializationBase: writing and reading one record as an XML file, given its full path.
//
// A plain file holds a fixed comment block (file name, creator, UTC time, comment, framed in
// 96-character lines) and then the record's document, indented with tabs. When files are
// enciphered (UseEncryption) the file holds the document alone, DES-enciphered.
//
// Every write goes to a temporary file beside the target and is renamed over it, so the old
// file stays whole until the new one is complete. Every failure (missing, truncated,
// undecipherable or malformed file, a record of another type, a file-system error) throws
// SerializationError naming the file; a failed read changes nothing on disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/XmlMapping.h"

class SerializationBase {
public:
    // True unless this is a development build; the current device may set its own
    // (DeviceDataSettings), tools and tests the process's.
    static bool UseEncryption();
    static void SetUseEncryption(bool useEncryption);

    static constexpr int COMMENT_TOTAL_WIDTH = 96;

    // The comment block that opens a plain file. An empty creatorType or comment drops its line.
    static std::string HeaderBlock(std::string_view fileName, std::string_view creatorType, std::string_view comment);

    template <class T>
    static void WriteFileWithFullPathToXML(const T& record, const std::filesystem::path& fullPath,
                                           std::string_view creatorType, std::string_view comment) {
        pugi::xml_document doc;
        XmlWriteDocument(doc, record);
        WriteDocument(doc, fullPath, creatorType, comment);
    }

    template <class T>
    static T ReadFileWithFullPathFromXML(const std::filesystem::path& fullPath) {
        pugi::xml_document doc;
        ReadDocument(doc, fullPath);
        try {
            return XmlReadDocument<T>(doc, fullPath.string());
        } catch (const SerializationError& e) {
            if (std::string_view(e.what()).starts_with(fullPath.string())) throw;
            throw SerializationError(fullPath.string() + ": " + e.what());
        }
    }

    // Raw file access; the write is atomic as above.
    static void WriteBytesAtomically(const std::filesystem::path& fullPath, std::span<const uint8_t> bytes);
    static std::vector<uint8_t> ReadBytes(const std::filesystem::path& fullPath);

private:
    static void WriteDocument(const pugi::xml_document& doc, const std::filesystem::path& fullPath,
                              std::string_view creatorType, std::string_view comment);
    static void ReadDocument(pugi::xml_document& doc, const std::filesystem::path& fullPath);
};
