// StringExtensions: small text helpers (ASCII letters; other bytes pass through unchanged).
// An empty text stands for an absent one and comes back empty.
#pragma once

#include <string>
#include <string_view>

class StringExtensions {
public:
    // The two-character sequences \n and \t become a line break and four spaces.
    static std::string ReplaceCharacterEscapeSequences(std::string_view text);
    // The shortest text that reads back as the same float, with a point whatever the locale.
    static std::string FloatText(float value);
    // "camelCaseName" -> "camel Case Name", "HTMLParser" -> "HTML Parser".
    static std::string SplitCamelCase(std::string_view text);
    // Words split on white space, each with its first letter upper-cased, joined without spaces.
    // Texts shorter than 2 are upper-cased.
    static std::string ToPascalCase(std::string_view text);
    // The first word lower-cased, the following ones joined with upper-cased first letters.
    // Texts of length <= 1 are unchanged.
    static std::string ToCamelCase(std::string_view text);
    // First letter upper-cased and a space before every further upper-case letter. Texts
    // shorter than 2 are upper-cased.
    static std::string ToProperCase(std::string_view text);
};
