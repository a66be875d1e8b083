// A dictionary that writes itself as XML, in key order:
//   <item><key><string>a</string></key><value><int>1</int></value></item> ...
// Reading an empty element gives an empty dictionary; a key met twice keeps its first value.
#pragma once

#include <map>
#include <string>

#include "data/XmlMapping.h"

// Extends std::map with XML writing and reading, one item element per entry. XmlWrite appends to
// the given node, while XmlRead replaces the current contents. Both take the element names from
// XmlType, so the reader looks for the names the writer used.
template <class TKey, class TValue>
class DictionarySerializable : public std::map<TKey, TValue> {
public:
    using std::map<TKey, TValue>::map;

    void XmlWrite(pugi::xml_node node) const {
        for (const auto& [key, value] : *this) {
            pugi::xml_node item = node.append_child("item");
            XmlWriteValue(item.append_child("key").append_child(XmlType<TKey>::name), key);
            XmlWriteValue(item.append_child("value").append_child(XmlType<TValue>::name), value);
        }
    }

    void XmlRead(pugi::xml_node node, const std::string& where) {
        this->clear();
        int index = 0;
        for (pugi::xml_node item : node.children("item")) {
            // Counts items from 0, skipped duplicates included, so an error in the third item
            // names "/item[2]".
            const std::string at = where + "/item[" + std::to_string(index++) + "]";
            pugi::xml_node keyNode = item.child("key").child(XmlType<TKey>::name);
            if (!keyNode) throw SerializationError(at + ": missing <key><" + XmlType<TKey>::name + ">");
            TKey key{};
            XmlReadValue(keyNode, key, at + "/key");
            // Tested before the value is read, so a malformed value under a repeated key raises no
            // error.
            if (this->contains(key)) continue;
            // Without a matching value element the entry is still added with this
            // value-initialized default, such as 0 for an int.
            TValue value{};
            if (pugi::xml_node valueNode = item.child("value").child(XmlType<TValue>::name))
                XmlReadValue(valueNode, value, at + "/value");
            this->emplace(std::move(key), std::move(value));
        }
    }
};
