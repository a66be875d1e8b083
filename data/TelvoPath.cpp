/*
 * Joins paths and works out one path relative to another on the text alone, without consulting the
 * file system. GetRelativePath cuts both addresses into segments, skips the leading ones they
 * share, climbs out of the rest of the base with "../", and only then un-escapes and converts
 * separators.
 */
#include "data/TelvoPath.h"

#include <filesystem>
#include <vector>

namespace {

// Empty pieces are kept ("/a" gives "" and "a"), so the result has at least one segment and the
// caller's pop_back() is valid.
std::vector<std::string> Segments(std::string_view text) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : text) {
        if (c == '/' || c == '\\') {
            parts.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(std::move(current));
    return parts;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A '%' not followed by two hex digits is copied unchanged.
std::string Unescape(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = HexValue(text[i + 1]);
            const int lo = HexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace

std::string TelvoPath::Combine(std::string_view dirpath, std::string_view filepath) {
    std::string out(dirpath);
    out += '/';
    out += filepath;
    return out;
}

std::string TelvoPath::GetRelativePath(std::string_view relativeTo, std::string_view path) {
    std::vector<std::string> base = Segments(relativeTo);
    base.pop_back();  // the base is the folder of relativeTo (empty last segment for "dir/")
    const std::vector<std::string> target = Segments(path);

    std::string relative;
    if (base.empty() || target.size() < 2 || base.front() != target.front()) {
        relative = std::string(path);  // nothing in common: the address stays absolute
    } else {
        // The last target segment is left out of the match because it is the file name. From
        // "a/b/c.txt" to "a/d/e.txt" one segment is common, giving "../d/e.txt".
        size_t common = 0;
        while (common < base.size() && common + 1 < target.size() && base[common] == target[common]) ++common;
        for (size_t i = common; i < base.size(); ++i) relative += "../";
        for (size_t i = common; i < target.size(); ++i) {
            relative += target[i];
            if (i + 1 < target.size()) relative += '/';
        }
    }
    // Un-escaping earlier would let "%2F" split a segment.
    relative = Unescape(relative);
    const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
    for (char& c : relative)
        if (c == '/' || c == '\\') c = separator;
    if (relative.find(separator) == std::string::npos) relative = std::string(".") + separator + relative;
    return relative;
}
