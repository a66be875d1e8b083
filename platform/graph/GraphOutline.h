// GraphOutline: a graph as readable text, for people reviewing authored graphs. Nodes come in
// flow order (depth first from the nodes nothing leads into, following outputs and their
// connections in order; nodes nothing reaches come last, in list order), each with the fields
// an author changed from the node type's defaults and, under it, where each output leads.
//   start: StartNode
//     Exit -> dim
//   dim: LightNode  SceneObjectId="hall_lamp" UseTransition=true Time=2
//     Exit -> end
//   end: EndNode
#pragma once

#include <string>

namespace platform::graph {

class NodeGraph;

// Every line ends with '\n'; `indent` goes before each one.
std::string OutlineGraph(const NodeGraph& graph, const std::string& indent = "");

}  // namespace platform::graph
