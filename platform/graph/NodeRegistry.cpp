/*
 * Keeps two tables, name to NodeType and C++ type to name, so that Of goes from a node through its
 * name to the same entry Find returns.
 */
#include "platform/graph/NodeRegistry.h"

#include <map>
#include <typeinfo>

namespace platform::graph {

namespace {
struct Tables {
    std::map<std::string, NodeType, std::less<>> byName;
    std::map<std::type_index, std::string> names;
};
Tables& Get() {
    static Tables tables;  // filled by static registration, read-only afterwards
    return tables;
}
}  // namespace

void NodeRegistry::Add(NodeType type) {
    Tables& t = Get();
    // Runs first because the next line moves type away. With emplace, the first registration of a
    // name or class stays.
    t.names.emplace(type.type, type.name);
    t.byName.emplace(type.name, std::move(type));
}

const NodeType* NodeRegistry::Find(std::string_view name) {
    Tables& t = Get();
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : &it->second;
}

const NodeType* NodeRegistry::Of(const Node& node) {
    Tables& t = Get();
    // typeid gives the exact dynamic class, so an unregistered subclass of a registered type is
    // not found.
    auto it = t.names.find(std::type_index(typeid(node)));
    return it == t.names.end() ? nullptr : Find(it->second);
}

std::vector<std::string> NodeRegistry::Names() {
    std::vector<std::string> out;
    for (auto& [name, _] : Get().byName) out.push_back(name);
    return out;
}

}  // namespace platform::graph
