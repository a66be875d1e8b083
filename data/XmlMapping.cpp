/*
 * Converts single values to and from element text, and whole documents to and from strings, for
 * the mapping templates in the header. The Parse functions for values return false on bad input,
 * which the templates turn into an exception through BadValue, while XmlParse throws directly.
 * WriteText and ReadText apply opposite escapes for control characters, so a change to one needs
 * the matching change in the other.
 */
#include "data/XmlMapping.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <sstream>

namespace xml_detail {

namespace {

// XML 1.0 cannot carry most control characters, not even as references, so text writes them as
// "_xHHHH_" (the convention office documents use), and a literal "_x" that would read as one
// has its underscore written "_x005F_".
bool IsHex4At(std::string_view text, size_t i) {
    // The length check comes first so that all seven characters of "_xHHHH_" can be indexed.
    if (i + 7 > text.size() || text[i] != '_' || text[i + 1] != 'x' || text[i + 6] != '_') return false;
    for (size_t k = i + 2; k < i + 6; ++k)
        if (!std::isxdigit(static_cast<unsigned char>(text[k]))) return false;
    return true;
}

// Carriage return is escaped although XML allows it, because a parser's line-end handling would
// turn it into a newline. A zero byte must be escaped too, since WriteText passes the result on as
// a C string.
bool NeedsEscape(unsigned char c) { return (c < 0x20 && c != '\t' && c != '\n') || c == 0x7F; }

std::string EscapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // For a literal look-alike only the underscore is replaced: "_x0041_" is written
        // "_x005F_x0041_". Reading decodes the first seven characters to "_" and copies "x0041_"
        // as it stands, which restores the original.
        if (NeedsEscape(c) || IsHex4At(text, i)) {
            char code[8];
            std::snprintf(code, sizeof code, "_x%04X_", static_cast<unsigned>(c));
            out += code;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string UnescapeControls(std::string_view text) {
    if (text.find("_x") == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsHex4At(text, i)) {
            const unsigned value = static_cast<unsigned>(std::stoul(std::string(text.substr(i + 2, 4)), nullptr, 16));
            // Only values that are a single byte in UTF-8 are decoded; "_x00E9_" stays as literal
            // text. The skip of 6 plus the loop's increment passes the whole sequence.
            if (value < 0x80) {
                out += static_cast<char>(value);
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace

void WriteText(pugi::xml_node node, std::string_view text) {
    // Empty text adds no node, and ReadText gives an empty string for an element without text.
    if (!text.empty()) node.append_child(pugi::node_pcdata).set_value(EscapeControls(text).c_str());
}

// A comment or CDATA section can split the text into several nodes, so the pieces are joined
// before unescaping. Child elements are ignored.
std::string ReadText(pugi::xml_node node) {
    std::string text;
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    return UnescapeControls(text);
}

// The message reads like: Item/Count: "abc" is not an integer in range.
void BadValue(const std::string& where, std::string_view text, std::string_view expected) {
    throw SerializationError(where + ": \"" + std::string(text) + "\" is not " + std::string(expected));
}

std::string Trim(std::string_view text) {
    const char* space = " \t\r\n";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(space);
    return std::string(text.substr(first, last - first + 1));
}

// Commas separate as well as white space, and runs of separators yield no empty words, so "A, B"
// gives two.
std::vector<std::string> SplitSpaces(std::string_view text) {
    std::vector<std::string> words;
    std::string current;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',') {
            if (!current.empty()) words.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) words.push_back(std::move(current));
    return words;
}

std::string FormatBool(bool v) { return v ? "true" : "false"; }

// Matching is case-sensitive, so "True" is rejected.
bool ParseBool(std::string_view raw, bool& out) {
    const std::string text = Trim(raw);
    if (text == "true" || text == "1") {
        out = true;
        return true;
    }
    if (text == "false" || text == "0") {
        out = false;
        return true;
    }
    return false;
}

// A float must be formatted as a float: 0.1f then gives "0.1", while its value as a double would
// print the extra digits of the widening.
std::string FormatDouble(double v, bool single) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
    char buffer[64];
    auto result = single ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(v))
                         : std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

bool ParseDouble(std::string_view raw, double& out) {
    const std::string text = Trim(raw);
    if (text == "NaN") {
        out = std::nan("");
        return true;
    }
    if (text == "INF") {
        out = INFINITY;
        return true;
    }
    if (text == "-INF") {
        out = -INFINITY;
        return true;
    }
    if (text.empty()) return false;
    const char* begin = text.data();
    // from_chars does not accept a leading plus sign, so it is skipped here.
    if (*begin == '+') ++begin;
    auto result = std::from_chars(begin, text.data() + text.size(), out);
    // Requiring the whole text to be consumed rejects "1.5x", which from_chars alone would accept
    // as 1.5.
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Only the long long range is checked here; XmlReadValue then checks the narrower range of the
// field's type.
bool ParseSigned(std::string_view raw, long long& out) {
    const std::string text = Trim(raw);
    if (text.empty()) return false;
    const char* begin = text.data();
    if (*begin == '+') ++begin;
    auto result = std::from_chars(begin, text.data() + text.size(), out);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool ParseUnsigned(std::string_view raw, unsigned long long& out) {
    const std::string text = Trim(raw);
    if (text.empty() || text[0] == '-') return false;
    const char* begin = text.data();
    if (*begin == '+') ++begin;
    auto result = std::from_chars(begin, text.data() + text.size(), out);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

}  // namespace xml_detail

void XmlParse(pugi::xml_document& doc, std::string_view text, const std::string& where) {
    // Text of only spaces is a value too: keep it where it is an element's only content.
    pugi::xml_parse_result result =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_auto);
    // pugixml also reports an error for text without a root element, so empty input throws here.
    if (!result)
        throw SerializationError(where + ": malformed XML at byte " + std::to_string(result.offset) + ": " +
                                 result.description());
}

std::string XmlDocumentText(const pugi::xml_document& doc) {
    std::ostringstream out;
    // Without format_no_declaration pugixml would put an XML declaration of its own in front.
    doc.save(out, "\t", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}
