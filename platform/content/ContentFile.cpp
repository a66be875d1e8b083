/*
 * Reads JSON content files within size and nesting limits, and words each failure as one line with
 * file, line and column. ParseContentFile reads the text, feeds it through LimitedParser and, when
 * that stops, works out the offset and a readable reason. ContentErrorLine serves problems found
 * in a document after parsing: it reads the file again and uses OffsetOfPointer to find the JSON
 * pointer's place in the text. Both end in Located, which turns a byte offset into a line and
 * column.
 */
#include "platform/content/ContentFile.h"

#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

namespace fs = std::filesystem;
using nlohmann::json;

// Columns count bytes, so a two-byte UTF-8 character advances the column by two. An offset past
// the end is treated as the end of the text.
LineColumn LineColumnAt(const std::string& text, size_t offset) {
    LineColumn at;
    const size_t end = std::min(offset, text.size());
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++at.line;
            at.column = 1;
        } else {
            ++at.column;
        }
    }
    return at;
}

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Skips a string starting at its opening quote; returns the offset after the closing quote.
size_t SkipString(const std::string& text, size_t i, std::string* out) {
    ++i;
    while (i < text.size() && text[i] != '"') {
        // An escape is consumed as a pair, so an escaped quote does not end the string.
        if (text[i] == '\\' && i + 1 < text.size()) {
            if (out) out->push_back(text[i + 1] == '/' ? '/' : text[i + 1]);
            i += 2;
            continue;
        }
        if (out) out->push_back(text[i]);
        ++i;
    }
    // For an unclosed string this is one past the text's size; the callers' loops test i <
    // text.size() and so end there.
    return i + 1;
}

// JSON pointers separate parts with a slash, so one inside a key has to be escaped: the key a/b
// becomes a~1b.
std::string EscapePointerPart(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out.push_back(c);
    }
    return out;
}

// Matches whole parts only: /a is a prefix of /a/b but not of /ab. The empty pointer is the
// document root and so a prefix of everything.
bool IsPrefixPointer(const std::string& prefix, const std::string& pointer) {
    return prefix.empty() || pointer == prefix ||
           (pointer.size() > prefix.size() && pointer.compare(0, prefix.size(), prefix) == 0 && pointer[prefix.size()] == '/');
}

}  // namespace

// Remembers the deepest value on the way to the pointer, so a path that does not exist yields its
// nearest existing container. A member's offset is that of its key. In {"a":[1,2]}, /a/1 first
// matches the root at 0, then the member a at 1, and returns 8 where the 2 stands; /a/7 would
// return 1.
size_t OffsetOfPointer(const std::string& text, const std::string& pointer) {
    // One pass with an explicit stack (no recursion, whatever the nesting).
    struct Level {
        // Decides what a comma and a quote mean inside this container; index is used for arrays
        // only.
        bool object;
        size_t index;
        size_t parentLength;  // length of the pointer of the container itself
    };
    std::vector<Level> stack;
    std::string current;  // pointer of the value about to start
    size_t best = 0, bestLength = 0;
    size_t memberAt = std::string::npos;  // key offset of the member whose value comes next
    size_t i = 0;
    // Called once where each value starts, since it uses up memberAt. The >= lets the root, whose
    // pointer has length 0, replace the initial offset, and lets a later container with the same
    // pointer replace an earlier one.
    auto valueStarts = [&](size_t at) {
        const size_t where = memberAt != std::string::npos ? memberAt : at;
        memberAt = std::string::npos;
        if (IsPrefixPointer(current, pointer) && current.size() >= bestLength) {
            best = where;
            bestLength = current.size();
        }
        return current == pointer;
    };
    while (i < text.size()) {
        const char c = text[i];
        if (IsSpace(c) || c == ':') {
            ++i;
            continue;
        }
        // Only arrays move on to the next index here. In an object the next key rewrites the last
        // part of current.
        if (c == ',') {
            if (!stack.empty() && !stack.back().object) {
                ++stack.back().index;
                current.resize(stack.back().parentLength);
                current += "/" + std::to_string(stack.back().index);
            }
            ++i;
            continue;
        }
        if (c == '}' || c == ']') {
            if (!stack.empty()) {
                current.resize(stack.back().parentLength);
                stack.pop_back();
            }
            ++i;
            continue;
        }
        // memberAt tells a key from a string value: it is unset before a key and stays set until
        // that key's value starts.
        if (!stack.empty() && stack.back().object && c == '"' && memberAt == std::string::npos) {
            // A key: the next value is the member named by it.
            std::string key;
            const size_t keyAt = i;
            i = SkipString(text, i, &key);
            current.resize(stack.back().parentLength);
            current += "/" + EscapePointerPart(key);
            memberAt = keyAt;
            continue;
        }
        if (valueStarts(i)) return best;
        if (c == '{' || c == '[') {
            // The length is taken before /0 is appended, so it marks the container's own pointer,
            // to which commas, keys and the closing bracket cut current back.
            stack.push_back({c == '{', 0, current.size()});
            if (c == '[') current += "/0";
            ++i;
            continue;
        }
        if (c == '"') {
            i = SkipString(text, i, nullptr);
        } else {
            while (i < text.size() && !IsSpace(text[i]) && text[i] != ',' && text[i] != '}' && text[i] != ']') ++i;
        }
    }
    return best;
}

namespace {

// The document parser with two additions: the nesting limit, and where and why it stopped.
class LimitedParser {
public:
    // The false turns off exceptions in the library's document builder. The builder fills result
    // by reference, so result must outlive the parser.
    LimitedParser(json& result, int maxDepth) : mDom(result, false), mMaxDepth(maxDepth) {}

    bool null() { return mDom.null(); }
    bool boolean(bool v) { return mDom.boolean(v); }
    bool number_integer(json::number_integer_t v) { return mDom.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return mDom.number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& s) { return mDom.number_float(v, s); }
    bool string(json::string_t& v) { return mDom.string(v); }
    bool binary(json::binary_t& v) { return mDom.binary(v); }
    // The depth test comes first, so a container past the limit does not reach the document
    // builder. Returning false makes the library stop parsing.
    bool start_object(std::size_t n) { return Deeper() && mDom.start_object(n); }
    bool key(json::string_t& v) { return mDom.key(v); }
    bool end_object() {
        --mDepth;
        return mDom.end_object();
    }
    bool start_array(std::size_t n) { return Deeper() && mDom.start_array(n); }
    bool end_array() {
        --mDepth;
        return mDom.end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& lastToken, const Exception& ex) {
        // The library's position lies after the last token, so its length is subtracted to get the
        // token's start: position 10 with a token of 3 gives 7. The test keeps the unsigned
        // subtraction from wrapping when the token text is longer than the position.
        mPosition = position >= lastToken.size() ? position - lastToken.size() : 0;
        mWhat = ex.what();
        mLastToken = lastToken;
        mFailed = true;
        return false;
    }

    bool tooDeep() const { return mTooDeep; }
    bool failed() const { return mFailed; }
    size_t position() const { return mPosition; }
    const std::string& what() const { return mWhat; }
    const std::string& lastToken() const { return mLastToken; }

private:
    // With a limit of 2, the third open bracket raises mDepth to 3 and stops the parse. The flag
    // lets ParseContentFile tell this from a syntax error, which goes through parse_error.
    bool Deeper() {
        if (++mDepth <= mMaxDepth) return true;
        mTooDeep = true;
        return false;
    }
    nlohmann::detail::json_sax_dom_parser<json> mDom;
    int mMaxDepth;
    int mDepth = 0;
    bool mTooDeep = false;
    bool mFailed = false;
    size_t mPosition = 0;
    std::string mWhat, mLastToken;
};

// "syntax error while parsing object - unexpected string literal; expected '}'" becomes
// "unexpected string literal, expected ',' or '}'".
std::string ReadableParseError(std::string what, const std::string& lastToken) {
    if (what.rfind("[json.exception.", 0) == 0) what = what.substr(what.find("] ") + 2);
    if (what.rfind("number overflow", 0) == 0) return "number " + lastToken + " is out of range, expected a number that fits a double";
    // Cuts the library's own "parse error at line..." lead-in, because Located puts the position
    // in front.
    if (what.rfind("parse error", 0) == 0 && what.find(": ") != std::string::npos) what = what.substr(what.find(": ") + 2);
    std::string context;
    if (what.rfind("syntax error while parsing ", 0) == 0) {
        const size_t dash = what.find(" - ");
        // 27 is the length of "syntax error while parsing ", so context becomes the words between
        // it and the dash, such as object.
        context = what.substr(27, dash == std::string::npos ? std::string::npos : dash - 27);
        if (dash != std::string::npos) what = what.substr(dash + 3);
    }
    if (const size_t semi = what.find("; expected "); semi != std::string::npos) what.replace(semi, 2, ", ");
    // After a member or an element, a comma is as good as the closing bracket.
    if (context == "object" && what.size() > 14 && what.compare(what.size() - 14, 14, ", expected '}'") == 0)
        what.replace(what.size() - 3, 3, "',' or '}'");
    // 14 is the length of the whole ending compared here, and its last 3 characters are the quoted
    // bracket that gets replaced.
    if (context == "array" && what.size() > 14 && what.compare(what.size() - 14, 14, ", expected ']'") == 0)
        what.replace(what.size() - 3, 3, "',' or ']'");
    return what;
}

std::string Located(const std::string& file, const std::string& text, size_t offset, const std::string& what) {
    const LineColumn at = LineColumnAt(text, offset);
    return file + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " + what;
}

bool ReadText(const fs::path& file, const ContentLimits& limits, std::string& text, std::string& error) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec) {
        error = file.string() + ":1:1: cannot be read (" + ec.message() + "), expected a readable file";
        return false;
    }
    // Tested before the file is opened, so an oversized file is not read into memory.
    if (size > limits.maxFileBytes) {
        error = file.string() + ":1:1: file of " + std::to_string(size) + " bytes, expected at most " +
                std::to_string(limits.maxFileBytes) + " (the content file size limit)";
        return false;
    }
    // Binary mode keeps line endings as stored, so offsets in the text match bytes in the file.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ":1:1: cannot be read, expected a readable file";
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

// Where nesting first goes past the limit (strings skipped), or npos.
size_t TooDeepAt(const std::string& text, int maxDepth) {
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // Brackets inside strings do not count. The 1 is taken off because the loop's own ++i
            // then steps past the closing quote.
            i = SkipString(text, i, nullptr) - 1;
        } else if (c == '{' || c == '[') {
            if (++depth > maxDepth) return i;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return std::string::npos;
}

}  // namespace

std::optional<json> ParseContentFile(const fs::path& file, const ContentLimits& limits, std::string& error) {
    std::string text;
    if (!ReadText(file, limits, text, error)) return std::nullopt;
    json doc;
    LimitedParser parser(doc, limits.maxDepth);
    const bool ok = json::sax_parse(text, &parser);
    // After a failure doc may be partly filled, so it is returned only when the parse succeeded.
    if (ok && !parser.failed() && !parser.tooDeep()) return doc;
    if (parser.tooDeep()) {
        // The library's start callbacks carry no position, so the text is scanned again with the
        // same depth count to find the bracket that went too deep.
        const size_t at = TooDeepAt(text, limits.maxDepth);
        error = Located(file.string(), text, at == std::string::npos ? 0 : at,
                        "nesting deeper than " + std::to_string(limits.maxDepth) + " levels, expected at most " +
                            std::to_string(limits.maxDepth) + " (the content depth limit)");
    } else {
        // At the end of input the reader's last token is what it had before, not where it stopped.
        const bool atEnd = parser.what().find("unexpected end of input") != std::string::npos;
        error = Located(file.string(), text, atEnd ? text.size() : parser.position(),
                        "bad JSON: " + ReadableParseError(parser.what(), parser.lastToken()));
    }
    return std::nullopt;
}

std::string ContentErrorLine(const std::string& file, const std::string& pointer, const std::string& what) {
    std::string text;
    std::string ignored;
    size_t offset = 0;
    // The size limit is lifted because this function is not told which limits the file was loaded
    // under. If the file cannot be read, that error is dropped and the caller's message is still
    // returned, placed at offset 0.
    if (ReadText(file, ContentLimits{std::numeric_limits<size_t>::max()}, text, ignored)) offset = OffsetOfPointer(text, pointer);
    return Located(file, text, offset, (pointer.empty() ? "/" : pointer) + ": " + what);
}

}  // namespace platform
