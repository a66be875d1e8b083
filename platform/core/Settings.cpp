#include "platform/core/Settings.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/NoCurrentDevice.h"
#include "platform/core/Runtime.h"

namespace platform {
namespace {

// Stored settings are a flat object of a few numbers: anything near these caps is not ours.
constexpr std::uintmax_t cMaxSettingsBytes = 1u << 20;
constexpr int cMaxSettingsDepth = 16;

// Reads the file when it is a regular file of sensible size. A missing file sets no problem; a
// link, a device, a FIFO or an oversized file is refused unread (it could hang or flood us).
bool ReadStoredFile(const std::filesystem::path& file, std::string& text, std::string& problem) {
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(file, ec);
    if (ec || status.type() == std::filesystem::file_type::not_found) return false;
    if (status.type() != std::filesystem::file_type::regular) {
        problem = "are not a regular file (a link, a folder or a device), expected a file";
        return false;
    }
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > cMaxSettingsBytes) {
        problem = ec ? "cannot be read (" + ec.message() + ")"
                     : "are " + std::to_string(size) + " bytes, expected at most " + std::to_string(cMaxSettingsBytes);
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problem = "cannot be read";
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

// Nesting past the cap (strings skipped) is refused before parsing, so no file can exhaust the stack.
bool TooDeep(const std::string& text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > cMaxSettingsDepth) return true;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return false;
}

// Signed and unsigned JSON integers compared in their own types: 18446744073709551615 is no -1.
std::optional<int> AsInt(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(v);
        return std::nullopt;
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) return static_cast<int>(v);
    }
    return std::nullopt;
}

}  // namespace

Settings::Settings(std::filesystem::path folder) {
    if (folder.empty()) return;
    mFile = folder / "settings.json";
    std::error_code ec;
    // What an interrupted save left behind; the file itself is still the last whole one.
    std::filesystem::remove(mFile.string() + ".tmp", ec);
    std::string text, problem;
    if (!ReadStoredFile(mFile, text, problem)) {
        if (!problem.empty()) Log::Error("Stored settings in " + mFile.string() + " " + problem + "; starting with none.");
        return;
    }
    auto json = TooDeep(text) ? nlohmann::json(nullptr) : nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        const std::string backup = mFile.string() + ".bak";
        // A link left as the backup would have the copy written through it, out of the folder.
        std::filesystem::remove(backup, ec);
        ec.clear();
        std::filesystem::copy_file(mFile, backup, std::filesystem::copy_options::overwrite_existing, ec);
        Log::Error("Stored settings in " + mFile.string() + " are unreadable; starting with none" +
                   (ec ? std::string(" (no copy kept: ") + ec.message() + ")." : "; the file is kept as " + backup + "."));
        return;
    }
    for (auto& [key, value] : json.items()) {
        if (const auto number = AsInt(value)) {
            mValues[key] = *number;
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
    mUnread.erase(key);
    mValues[key] = value;
    Save();
}

bool Settings::HasKey(const std::string& key) const { return mValues.count(key) > 0; }

void Settings::DeleteKey(const std::string& key) {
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
    for (const auto& [key, text] : mUnread) json[key] = nlohmann::json::parse(text);
    for (const auto& [key, value] : mValues) json[key] = value;
    const auto temp = mFile.string() + ".tmp";
    std::filesystem::remove(temp, ec);  // a link in its place is replaced, never written through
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
    if (rt) return rt->GetSettings();
    NoCurrentDevice("Settings");
    none.DeleteAll();  // a throwaway: nothing set on it is kept
    return none;
}

}  // namespace platform
