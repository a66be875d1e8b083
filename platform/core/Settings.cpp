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

// "line L, column C" of a byte offset, for errors a person can find in the file.
std::string Where(const std::string& text, size_t offset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') ++line, column = 1;
        else ++column;
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Nesting past the cap (strings skipped) is refused before parsing, so no file can exhaust the
// stack: the offset of the first bracket past it, or npos.
size_t TooDeepAt(const std::string& text) {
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
            if (++depth > cMaxSettingsDepth) return i;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return std::string::npos;
}

// Why the text is no settings file, naming where; empty when it is one.
std::string WhyNotSettings(const std::string& text, nlohmann::json& json) {
    if (const size_t at = TooDeepAt(text); at != std::string::npos)
        return "nest deeper than " + std::to_string(cMaxSettingsDepth) + " levels at " + Where(text, at);
    // The library's own words for what is wrong, without its place (said as a person counts)
    // or the bytes it last read (the file's, unprintable perhaps).
    auto words = [](std::string what) {
        if (const auto colon = what.find("] "); colon != std::string::npos) what = what.substr(colon + 2);
        if (const auto colon = what.find(": "); colon != std::string::npos && what.rfind("parse error", 0) == 0)
            what = what.substr(colon + 2);
        if (const auto read = what.find("; last read"); read != std::string::npos) what.resize(read);
        return what;
    };
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        return "are not JSON at " + Where(text, e.byte > 0 ? e.byte - 1 : 0) + " (" + words(e.what()) + ")";
    } catch (const nlohmann::json::exception& e) {
        // A number past what a double holds, and the like: the library names the token.
        return "are not JSON (" + words(e.what()) + ")";
    }
    if (!json.is_object()) return std::string("hold a JSON ") + json.type_name() + ", expected an object of settings";
    return {};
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
    const std::string backup = mFile.string() + ".bak";
    if (!ReadStoredFile(mFile, text, problem)) {
        if (problem.empty()) return;
        // A regular file too big to read is moved aside unread, so the next save loses nothing.
        std::string kept;
        if (std::filesystem::symlink_status(mFile, ec).type() == std::filesystem::file_type::regular) {
            std::filesystem::remove(backup, ec);
            ec.clear();
            std::filesystem::rename(mFile, backup, ec);
            kept = ec ? " (not moved aside: " + ec.message() + ")" : "; the file is kept as " + backup;
        }
        Log::Error("Stored settings in " + mFile.string() + " " + problem + "; starting with none" + kept + ".");
        return;
    }
    nlohmann::json json;
    if (const std::string why = WhyNotSettings(text, json); !why.empty()) {
        // A link left as the backup would have the copy written through it, out of the folder.
        std::filesystem::remove(backup, ec);
        ec.clear();
        std::filesystem::copy_file(mFile, backup, std::filesystem::copy_options::overwrite_existing, ec);
        Log::Error("Stored settings in " + mFile.string() + " " + why + "; starting with none" +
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
    // It was made without a folder, so the Save inside returns at once.
    none.DeleteAll();  // a throwaway: nothing set on it is kept
    return none;
}

}  // namespace platform
