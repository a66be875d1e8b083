// NodeRegistry: every node type that graph files may name registers here once, with its type
// name and its Fields() declaration, as components do in the content registry.
//   CABIN_REGISTER_NODE(TimerNode);   // in TimerNode.cpp
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/graph/Node.h"

namespace platform {
class FieldReader;
}

namespace platform::graph {

class FieldWriter;

// What the graph code needs to handle a node class known only by name: make creates one with its
// defaults, and read and write pass its Fields() a reader or writer. Both cast the node to the
// registered class unchecked, so it must be of exactly that type or derived from it.
struct NodeType {
    std::string name;
    std::type_index type;
    std::unique_ptr<Node> (*make)();
    void (*read)(Node&, FieldReader&);
    void (*write)(Node&, FieldWriter&);
};

class NodeRegistry {
public:
    template <class T>
    static bool Register(const char* name);

    static const NodeType* Find(std::string_view name);
    static const NodeType* Of(const Node& node);
    static std::vector<std::string> Names();

private:
    static void Add(NodeType type);
};

}  // namespace platform::graph

#include "platform/content/FieldReader.h"
#include "platform/graph/FieldWriter.h"

template <class T>
bool platform::graph::NodeRegistry::Register(const char* name) {
    // Lambdas without captures convert to the plain function pointers NodeType stores.
    Add(NodeType{name, typeid(T), [] { return std::unique_ptr<Node>(std::make_unique<T>()); },
                 [](Node& n, FieldReader& r) { static_cast<T&>(n).Fields(r); },
                 [](Node& n, FieldWriter& w) { static_cast<T&>(n).Fields(w); }});
    return true;
}

// The constant's initializer performs the registration during static initialization, before graphs
// are loaded from main. __COUNTER__ keeps the names apart when one source file registers several
// types.
#define CABIN_REGISTER_NODE_AS(T, NAME)                                                \
    namespace {                                                                        \
    [[maybe_unused]] const bool CABIN_REGISTRY_CAT(cabinNodeRegistered_, __COUNTER__) = \
        ::platform::graph::NodeRegistry::Register<T>(NAME);                            \
    }
#define CABIN_REGISTER_NODE(T) CABIN_REGISTER_NODE_AS(T, #T)
