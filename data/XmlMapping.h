// XML object mapping of records. A record names its root element and lists its fields once:
//
//   struct NamedFilter {
//       static constexpr const char* XmlName = "NamedFilter";
//       MessageFilter Filter = MessageFilter::None;
//       bool Enabled = false;
//       template <class V> void Fields(V& v) { v("Filter", Filter); v("Enabled", Enabled); }
//   };
//
// Each field becomes a child element of the same name, in declaration order. Booleans are
// "true"/"false", enums their names (flag enums: names separated by spaces), a list an element
// named after the field with one child per item named after the item's type. A type with its
// own XmlWrite(node)/XmlRead(node, where) members writes itself. Reading ignores comments and
// unknown elements and leaves missing fields at their defaults; a value that does not parse
// throws SerializationError naming the element path.
#pragma once

#include <pugixml.hpp>

#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/SerializationError.h"
#include "platform/core/EnumNames.h"
#include "platform/core/FlagNames.h"

// Element name of a type when it stands alone (a list item, a dictionary key or value).
template <class T>
struct XmlType;
template <class T>
    requires requires { T::XmlName; }
struct XmlType<T> {
    static constexpr const char* name = T::XmlName;
};
template <> struct XmlType<bool> { static constexpr const char* name = "boolean"; };
template <> struct XmlType<int> { static constexpr const char* name = "int"; };
template <> struct XmlType<unsigned> { static constexpr const char* name = "unsignedInt"; };
template <> struct XmlType<long long> { static constexpr const char* name = "long"; };
template <> struct XmlType<long> { static constexpr const char* name = "long"; };
template <> struct XmlType<float> { static constexpr const char* name = "float"; };
template <> struct XmlType<double> { static constexpr const char* name = "double"; };
template <> struct XmlType<std::string> { static constexpr const char* name = "string"; };

// Marks an enum whose values combine as flags.
template <class E>
struct XmlFlags {
    static constexpr bool value = false;
};

template <class T>
concept XmlRecord = requires(T& t) { T::XmlName; };
template <class T>
concept XmlSelfSerialized = requires(T& t, const T& c, pugi::xml_node n, const std::string& where) {
    c.XmlWrite(n);
    t.XmlRead(n, where);
};

namespace xml_detail {
void WriteText(pugi::xml_node node, std::string_view text);
std::string ReadText(pugi::xml_node node);
[[noreturn]] void BadValue(const std::string& where, std::string_view text, std::string_view expected);

std::string FormatBool(bool v);
bool ParseBool(std::string_view text, bool& out);
std::string FormatDouble(double v, bool single);
bool ParseDouble(std::string_view text, double& out);
bool ParseSigned(std::string_view text, long long& out);
bool ParseUnsigned(std::string_view text, unsigned long long& out);
std::string Trim(std::string_view text);
std::vector<std::string> SplitSpaces(std::string_view text);
}  // namespace xml_detail

template <class T>
void XmlWriteValue(pugi::xml_node node, const T& value);
template <class T>
void XmlReadValue(pugi::xml_node node, T& value, const std::string& where);

struct XmlWriteVisitor {
    pugi::xml_node node;
    template <class M>
    void operator()(const char* name, const M& member) {
        XmlWriteValue(node.append_child(name), member);
    }
};

struct XmlReadVisitor {
    pugi::xml_node node;
    const std::string& where;
    template <class M>
    void operator()(const char* name, M& member) {
        if (pugi::xml_node child = node.child(name)) XmlReadValue(child, member, where + "/" + name);
    }
};

template <class T>
void XmlWriteValue(pugi::xml_node node, const T& value) {
    using namespace xml_detail;
    if constexpr (XmlSelfSerialized<T>) {
        value.XmlWrite(node);
    } else if constexpr (XmlRecord<T>) {
        XmlWriteVisitor visitor{node};
        const_cast<T&>(value).Fields(visitor);
    } else if constexpr (std::is_same_v<T, bool>) {
        WriteText(node, FormatBool(value));
    } else if constexpr (std::is_enum_v<T>) {
        if constexpr (XmlFlags<T>::value) {
            WriteText(node, platform::FlagNames(value, " ").value_or(platform::EnumName(value)));
        } else {
            WriteText(node, platform::EnumName(value));
        }
    } else if constexpr (std::is_integral_v<T>) {
        WriteText(node, std::to_string(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        WriteText(node, FormatDouble(value, std::is_same_v<T, float>));
    } else if constexpr (std::is_same_v<T, std::string>) {
        WriteText(node, value);
    } else {
        using Item = typename T::value_type;
        for (const Item& item : value) XmlWriteValue(node.append_child(XmlType<Item>::name), item);
    }
}

template <class T>
void XmlReadValue(pugi::xml_node node, T& value, const std::string& where) {
    using namespace xml_detail;
    if constexpr (XmlSelfSerialized<T>) {
        value.XmlRead(node, where);
    } else if constexpr (XmlRecord<T>) {
        XmlReadVisitor visitor{node, where};
        value.Fields(visitor);
    } else if constexpr (std::is_same_v<T, bool>) {
        const std::string text = ReadText(node);
        if (!ParseBool(text, value)) BadValue(where, text, "true or false");
    } else if constexpr (std::is_enum_v<T>) {
        const std::string text = ReadText(node);
        if constexpr (XmlFlags<T>::value) {
            using U = std::underlying_type_t<T>;
            U bits = 0;
            const auto words = SplitSpaces(text);
            if (words.empty()) BadValue(where, text, "a flag name");
            for (const std::string& word : words) {
                auto flag = platform::EnumFromName<T>(word);
                if (!flag) BadValue(where, word, "a flag name");
                bits |= static_cast<U>(*flag);
            }
            value = static_cast<T>(bits);
        } else {
            auto parsed = platform::EnumFromName<T>(Trim(text));
            if (!parsed) BadValue(where, text, "a value name");
            value = *parsed;
        }
    } else if constexpr (std::is_integral_v<T>) {
        const std::string text = ReadText(node);
        if constexpr (std::is_signed_v<T>) {
            long long v = 0;
            if (!ParseSigned(text, v) || v < static_cast<long long>(std::numeric_limits<T>::min()) ||
                v > static_cast<long long>(std::numeric_limits<T>::max()))
                BadValue(where, text, "an integer in range");
            value = static_cast<T>(v);
        } else {
            unsigned long long v = 0;
            if (!ParseUnsigned(text, v) || v > static_cast<unsigned long long>(std::numeric_limits<T>::max()))
                BadValue(where, text, "an unsigned integer in range");
            value = static_cast<T>(v);
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        const std::string text = ReadText(node);
        double v = 0;
        if (!ParseDouble(text, v)) BadValue(where, text, "a number");
        value = static_cast<T>(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        value = ReadText(node);
    } else {
        using Item = typename T::value_type;
        value.clear();
        int index = 0;
        for (pugi::xml_node child : node.children(XmlType<Item>::name)) {
            Item item{};
            XmlReadValue(child, item, where + "/" + XmlType<Item>::name + "[" + std::to_string(index++) + "]");
            value.push_back(std::move(item));
        }
    }
}

// A record as a document: the root element named after the type.
template <class T>
void XmlWriteDocument(pugi::xml_document& doc, const T& record) {
    XmlWriteValue(doc.append_child(XmlType<T>::name), record);
}

// Parses text into a document; throws SerializationError naming `where` and the offset.
void XmlParse(pugi::xml_document& doc, std::string_view text, const std::string& where);

template <class T>
T XmlReadDocument(const pugi::xml_document& doc, const std::string& where) {
    pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != XmlType<T>::name)
        throw SerializationError(where + ": the root element is <" + root.name() + ">, expected <" +
                                 XmlType<T>::name + ">");
    T record{};
    XmlReadValue(root, record, std::string(XmlType<T>::name));
    return record;
}

// The document as text, indented with one tab per level, UTF-8, without a declaration.
std::string XmlDocumentText(const pugi::xml_document& doc);

// Record <-> XML text (no header). Reading throws SerializationError.
template <class T>
std::string XmlSerializeToString(const T& record) {
    pugi::xml_document doc;
    XmlWriteDocument(doc, record);
    return XmlDocumentText(doc);
}

template <class T>
T XmlDeserializeFromString(std::string_view text, const std::string& where = "XML text") {
    pugi::xml_document doc;
    XmlParse(doc, text, where);
    try {
        return XmlReadDocument<T>(doc, where);
    } catch (const SerializationError& e) {
        if (std::string_view(e.what()).starts_with(where)) throw;
        throw SerializationError(where + ": " + e.what());
    }
}
