#include "platform/core/Settings.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace platform {

Settings::Settings(std::filesystem::path folder) {
    if (folder.empty()) return;
    mFile = folder / "settings.json";
    std::ifstream in(mFile);
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    auto json = nlohmann::json::parse(text.str(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        Log::Error("Stored settings in " + mFile.string() + " are unreadable; starting with none.");
        return;
    }
    for (auto& [key, value] : json.items())
        if (value.is_number_integer()) mValues[key] = value.get<int>();
}

int Settings::GetInt(const std::string& key, int defaultValue) const {
    auto it = mValues.find(key);
    return it == mValues.end() ? defaultValue : it->second;
}

void Settings::SetInt(const std::string& key, int value) {
    mValues[key] = value;
    Save();
}

bool Settings::HasKey(const std::string& key) const { return mValues.count(key) > 0; }

void Settings::DeleteKey(const std::string& key) {
    if (mValues.erase(key)) Save();
}

void Settings::DeleteAll() {
    mValues.clear();
    Save();
}

void Settings::Save() const {
    if (mFile.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(mFile.parent_path(), ec);
    nlohmann::json json(mValues);
    const auto temp = mFile.string() + ".tmp";
    {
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
    return rt ? rt->GetSettings() : none;
}

}  // namespace platform
