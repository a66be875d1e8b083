/*
 * Holds the tables that map registered names to types and C++ types back to names. The Add
 * overloads fill them and the lookups read them, so a class is found only once it has been added.
 * Entries are not removed or replaced, and map nodes stay put on insertion, so returned pointers
 * survive later registrations.
 */
#include "platform/content/Registry.h"

#include <algorithm>
#include <map>

namespace platform {

namespace {
struct Tables {
    std::map<std::string, ComponentType, std::less<>> components;
    std::map<std::string, AssetType, std::less<>> assets;
    std::map<std::type_index, std::string> names;
    std::map<std::type_index, std::string> componentNames;
};
// Built on first call, because registrations run from static initialisers whose order across
// source files is not fixed.
Tables& TheTables() {
    static Tables tables;
    return tables;
}
}  // namespace

void TypeRegistry::Add(ComponentType type) {
    auto& t = TheTables();
    // emplace keeps the first entry, so a class added under two names is found by both but reports
    // the first.
    t.names.emplace(type.type, type.name);
    t.componentNames.emplace(type.type, type.name);
    t.components.emplace(type.name, std::move(type));
}

void TypeRegistry::Add(AssetType type) {
    auto& t = TheTables();
    t.names.emplace(type.type, type.name);
    t.assets.emplace(type.name, std::move(type));
}

const ComponentType* TypeRegistry::FindComponent(std::string_view name) {
    auto& c = TheTables().components;
    auto it = c.find(name);
    return it == c.end() ? nullptr : &it->second;
}

const ComponentType* TypeRegistry::FindComponent(const std::type_info& type) {
    auto& t = TheTables();
    // Searches componentNames rather than names, so an asset class gives nullptr here.
    auto it = t.componentNames.find(std::type_index(type));
    return it == t.componentNames.end() ? nullptr : FindComponent(it->second);
}

const AssetType* TypeRegistry::FindAsset(std::string_view name) {
    auto& a = TheTables().assets;
    auto it = a.find(name);
    return it == a.end() ? nullptr : &it->second;
}

const char* TypeRegistry::NameOf(const std::type_info& type) {
    auto& n = TheTables().names;
    auto it = n.find(std::type_index(type));
    return it == n.end() ? nullptr : it->second.c_str();
}

std::vector<std::string> TypeRegistry::ComponentNames() {
    std::vector<std::string> out;
    for (auto& [name, _] : TheTables().components) out.push_back(name);
    return out;
}

}  // namespace platform

namespace platform {
std::string FieldLister::TypeName(const std::type_info& type) {
    const char* name = TypeRegistry::NameOf(type);
    return name ? name : "component of the field's type";
}

std::vector<std::string> TypeRegistry::AssetNames() {
    std::vector<std::string> out;
    for (auto& [name, _] : TheTables().assets) out.push_back(name);
    return out;
}
}  // namespace platform
