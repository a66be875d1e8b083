// DebugConfig: which log channels are on, as kept in the "TelvoConfiguration" XML asset:
//   <DebugConfig><NamedFilters><NamedFilter><Filter>Crew3</Filter><Enabled>true</Enabled>
//   </NamedFilter>...</NamedFilters><SvnPath/>...</DebugConfig>
// It also holds what this content sets for its device's data services (DeviceDataSettings);
// an empty value keeps the built-in one.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "data/NamedFilter.h"

struct DebugConfig {
    static constexpr const char* XmlName = "DebugConfig";

    std::vector<NamedFilter> NamedFilters;
    std::string SvnPath;  // kept for tools; unused at run time
    std::string TimeServer;            // "HOST" or "HOST:PORT"
    std::string PersistentDataFolder;  // inside the device's user-data folder
    std::string CipherKey;             // 16 hexadecimal digits
    std::string UseEncryption;         // "true" or "false"

    bool operator==(const DebugConfig&) const = default;

    template <class V>
    void Fields(V& v) {
        v("NamedFilters", NamedFilters);
        v("SvnPath", SvnPath);
        v("TimeServer", TimeServer);
        v("PersistentDataFolder", PersistentDataFolder);
        v("CipherKey", CipherKey);
        v("UseEncryption", UseEncryption);
    }

    // The record in an XML text; throws SerializationError when it is not one.
    static DebugConfig Read(std::string_view text);
    // Replaces the file with the record (no header comment).
    void Write(const std::filesystem::path& fileName) const;
    // An enabled All gives All; else the enabled filters combined, or None when an enabled
    // None is among them.
    MessageFilter GetFilter() const;
};
