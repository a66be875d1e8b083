#include "data/XmlMapping.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace xml_detail {

void WriteText(pugi::xml_node node, std::string_view text) {
    if (!text.empty()) node.append_child(pugi::node_pcdata).set_value(std::string(text).c_str());
}

std::string ReadText(pugi::xml_node node) {
    std::string text;
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    return text;
}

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
    if (*begin == '+') ++begin;
    auto result = std::from_chars(begin, text.data() + text.size(), out);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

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
    pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    if (!result)
        throw SerializationError(where + ": malformed XML at byte " + std::to_string(result.offset) + ": " +
                                 result.description());
}

std::string XmlDocumentText(const pugi::xml_document& doc) {
    std::ostringstream out;
    doc.save(out, "\t", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}
