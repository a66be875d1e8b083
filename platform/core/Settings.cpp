/*
 * Reads stored integers into memory once and writes the whole set back after a change. Entries
 * that fit an int go to mValues; others stay in mUnread as JSON text, unseen by GetInt and HasKey
 * but written out again by Save. A key is in at most one of the two maps. With no folder, mFile
 * stays empty and nothing touches the disk.
 */
#include "platform/core/Settings.h"

#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/NoCurrentDevice.h"
#include "platform/core/Runtime.h"

namespace platform {

Settings::Settings(std::filesystem::path folder) {
    if (folder.empty()) return;
    mFile = folder / "settings.json";
    std::error_code ec;
    // What an interrupted save left behind; the file itself is still the last whole one.
    std::filesystem::remove(mFile.string() + ".tmp", ec);
    std::ifstream in(mFile);
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    // The last argument turns parse exceptions off, so broken text comes back as a discarded
    // value. Valid JSON that is not an object, such as a list, is refused too.
    auto json = nlohmann::json::parse(text.str(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        const std::string backup = mFile.string() + ".bak";
        std::filesystem::copy_file(mFile, backup, std::filesystem::copy_options::overwrite_existing, ec);
        Log::Error("Stored settings in " + mFile.string() + " are unreadable; starting with none" +
                   (ec ? std::string(" (no copy kept: ") + ec.message() + ")." : "; the file is kept as " + backup + "."));
        return;
    }
    for (auto& [key, value] : json.items()) {
        // With a 32-bit int, 3000000000 is an integer but too large, and 1.0 is a float; both end
        // up in mUnread.
        if (value.is_number_integer() && value >= std::numeric_limits<int>::min() &&
            value <= std::numeric_limits<int>::max()) {
            mValues[key] = value.get<int>();
            continue;
        }
        // Kept as it stands, so the next save does not lose or truncate it.
        Log::Warning("Stored setting '" + key + "' in " + mFile.string() + " is not an integer from " +
                     std::to_string(std::numeric_limits<int>::min()) + " to " +
                     std::to_string(std::numeric_limits<int>::max()) + " (found " + value.dump() + "); ignored.");
        mUnread[key] = value.dump();
    }
}

int Settings::GetInt(const std::string& key, int defaultValue) const {
    auto it = mValues.find(key);
    return it == mValues.end() ? defaultValue : it->second;
}

void Settings::SetInt(const std::string& key, int value) {
    // Drops any unreadable entry under this key, which the new value replaces.
    mUnread.erase(key);
    mValues[key] = value;
    Save();
}

bool Settings::HasKey(const std::string& key) const { return mValues.count(key) > 0; }

void Settings::DeleteKey(const std::string& key) {
    // Erased outside the condition below, where || could skip it. The file is rewritten only if
    // something was removed.
    const bool unread = mUnread.erase(key) > 0;
    if (mValues.erase(key) || unread) Save();
}

void Settings::DeleteAll() {
    mValues.clear();
    mUnread.clear();
    Save();
}

void Settings::Save() const {
    if (mFile.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(mFile.parent_path(), ec);
    nlohmann::json json = nlohmann::json::object();
    // This text came from dump(), so it parses again.
    for (const auto& [key, text] : mUnread) json[key] = nlohmann::json::parse(text);
    for (const auto& [key, value] : mValues) json[key] = value;
    const auto temp = mFile.string() + ".tmp";
    {
        // The enclosing block closes the stream, and so writes out its buffer, before the rename.
        // If an error shows here, the settings file keeps its previous content.
        std::ofstream out(temp, std::ios::trunc);
        out << json.dump(2) << "\n";
        if (!out) {
            Log::Error("Couldn't write stored settings to " + temp);
            return;
        }
    }
    std::filesystem::rename(temp, mFile, ec);
    if (ec) Log::Error("Couldn't store settings in " + mFile.string() + ": " + ec.message());
}

Settings& Settings::Current() {
    static Settings none;
    Runtime* rt = Runtime::Current();
    if (rt) return rt->GetSettings();
    NoCurrentDevice("Settings");
    // It was made without a folder, so the Save inside returns at once.
    none.DeleteAll();  // a throwaway: nothing set on it is kept
    return none;
}

}  // namespace platform
