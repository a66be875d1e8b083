// Path text helpers.
#pragma once

#include <string>
#include <string_view>

class TelvoPath {
public:
    // dirpath + "/" + filepath, always with a forward slash, nothing else checked.
    static std::string Combine(std::string_view dirpath, std::string_view filepath);
    // The address of `path` as seen from `relativeTo` (a file path: its folder is the base),
    // un-escaped, with the platform's separator; a bare file name gets "./" in front.
    static std::string GetRelativePath(std::string_view relativeTo, std::string_view path);
};
