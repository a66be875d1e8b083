// ContentFile: reading one JSON content file under the loader's limits, and pointing at a place
// in it. Every content error names its place as "<file>:<line>:<column>: <json path>: <what>",
// so an editor can jump to it; positions are found again from the file's text only when an error
// is reported, so loading keeps no position tables.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace platform {

// Caps that keep a hostile or mistaken file from exhausting memory or the stack.
struct ContentLimits {
    size_t maxFileBytes = 16u << 20;  // larger files are refused unread
    int maxDepth = 64;                // nesting of lists and objects
};

struct LineColumn {
    size_t line = 1, column = 1;
};

// Line and column (from 1, columns in bytes) of a byte offset in text.
LineColumn LineColumnAt(const std::string& text, size_t offset);

// Byte offset of the value at a JSON pointer ("/objects/0/name") in well-formed JSON text; for an
// object member, the offset of its key. A pointer to something absent gives the deepest part of
// it that exists (an unknown key in a list of objects points at that object).
size_t OffsetOfPointer(const std::string& text, const std::string& pointer);

// Parses a file; on failure returns nothing and sets `error` to one full line
// ("<file>:<line>:<column>: bad JSON: ..., expected ...").
std::optional<nlohmann::json> ParseContentFile(const std::filesystem::path& file, const ContentLimits& limits,
                                               std::string& error);

// "<file>:<line>:<column>: <pointer>: <what>", the position read from the file itself.
std::string ContentErrorLine(const std::string& file, const std::string& pointer, const std::string& what);

}  // namespace platform
