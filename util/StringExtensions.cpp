/*
 * Builds each result as a new string and keeps no state between calls. ToPascalCase and
 * ToCamelCase cut the text with Words and join the pieces with AppendCapitalised, while the
 * escape, camel-case and proper-case methods scan the characters themselves. FloatText alone
 * starts from a number.
 */
#include "util/StringExtensions.h"

#include <charconv>

#include <cctype>
#include <vector>

namespace {

// The cast matters in all five helpers: a plain char may be negative, and the cctype functions are
// undefined for negative values other than EOF.
bool IsLower(char c) { return std::islower(static_cast<unsigned char>(c)) != 0; }
bool IsUpper(char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
char ToUpper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
char ToLower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ToUpper(c);
    return out;
}

// The views point into text, so they are valid only while the caller's characters live. No
// returned word is empty.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSpace(text[i])) ++i;
        size_t start = i;
        while (i < text.size() && !IsSpace(text[i])) ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// word must not be empty, since word[0] is read unchecked. The rest of the word keeps its case.
void AppendCapitalised(std::string& out, std::string_view word) {
    out += ToUpper(word[0]);
    out += word.substr(1);
}

}  // namespace

std::string StringExtensions::ReplaceCharacterEscapeSequences(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end, or before any other character, is copied as it stands.
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == 't')) {
            out += text[i + 1] == 'n' ? "\n" : "    ";
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string StringExtensions::SplitCamelCase(std::string_view text) {
    // Two left-to-right passes: an acronym followed by a word ("LParser" -> "L Parser"), then a
    // lower-case letter followed by anything that is not one ("eC" -> "e C").
    std::string first;
    for (size_t i = 0; i < text.size();) {
        if (i + 2 < text.size() && !IsLower(text[i]) && !IsLower(text[i + 1]) && IsLower(text[i + 2])) {
            first += text[i];
            first += ' ';
            first += text.substr(i + 1, 2);
            // All three characters are consumed: "HTMLParser" copies H, T and M, then turns "LPa"
            // into "L Pa".
            i += 3;
        } else {
            first += text[i++];
        }
    }
    std::string out;
    for (size_t i = 0; i < first.size();) {
        // Digits count as not lower-case too: "room2" becomes "room 2".
        if (i + 1 < first.size() && IsLower(first[i]) && !IsLower(first[i + 1])) {
            out += first[i];
            out += ' ';
            out += first[i + 1];
            i += 2;
        } else {
            out += first[i++];
        }
    }
    return out;
}

std::string StringExtensions::ToPascalCase(std::string_view text) {
    if (text.size() < 2) return Upper(text);
    std::string out;
    for (std::string_view word : Words(text)) AppendCapitalised(out, word);
    return out;
}

std::string StringExtensions::ToCamelCase(std::string_view text) {
    if (text.size() <= 1) return std::string(text);
    std::vector<std::string_view> words = Words(text);
    if (words.empty()) return {};  // white space only: no words to join
    std::string out;
    // The whole first word is lowered, not just its first letter: "HTML page" gives "htmlPage".
    for (char c : words[0]) out += ToLower(c);
    for (size_t i = 1; i < words.size(); ++i) AppendCapitalised(out, words[i]);
    return out;
}

std::string StringExtensions::ToProperCase(std::string_view text) {
    if (text.size() < 2) return Upper(text);
    std::string out(1, ToUpper(text[0]));
    for (size_t i = 1; i < text.size(); ++i) {
        // Each capital in a run gets its own space: "HTMLPage" gives "H T M L Page".
        if (IsUpper(text[i])) out += ' ';
        out += text[i];
    }
    return out;
}

std::string StringExtensions::FloatText(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so result.ptr marks where the text ends.
    return std::string(buffer, result.ptr);
}
