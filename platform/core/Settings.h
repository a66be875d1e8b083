// Settings: the device's stored integers by key, kept in "settings.json" in its user-data
// folder (in memory only when the device has none). Every change is written through at once,
// by a temporary file and a rename, so a crash never leaves half a file; a temporary file left
// by an interrupted save is removed at the next start. An unreadable file is kept beside as
// "settings.json.bak"; an entry that is no int is ignored with a warning and written back as it
// was.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace platform {

class Settings {
public:
    explicit Settings(std::filesystem::path folder = {});

    int GetInt(const std::string& key, int defaultValue = 0) const;
    void SetInt(const std::string& key, int value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // The settings of the current runtime.
    static Settings& Current();

private:
    void Save() const;

    std::filesystem::path mFile;
    std::map<std::string, int> mValues;
    std::map<std::string, std::string> mUnread;  // stored entries that are no int, as JSON text: written back as found
};

}  // namespace platform
