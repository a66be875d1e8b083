// cabin graph: a trigger's behaviour graph, or an environment's trigger map, as an outline.
#pragma once

#include <ostream>
#include <string>

namespace cabin::app {

// Prints the trigger `triggerId` (every trigger when empty) of the content folder, or with
// `environment` set, that environment's trigger map. False, with the reason on `err`, when a
// record is missing or a file is broken.
bool PrintGraphs(const std::string& content, const std::string& triggerId, const std::string& environment,
                 std::ostream& out, std::ostream& err);

}  // namespace cabin::app
