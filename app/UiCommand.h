// cabin ui: opens a view in a headless device and prints what it shows.
#pragma once

#include <string>

namespace cabin::app {

// Prints the widget tree of the view (optionally after showing one of its screens); false
// with a message on stderr when the view or the screen cannot be opened.
bool PrintUiView(const std::string& content, const std::string& view, const std::string& screen, bool includeHidden);

}  // namespace cabin::app
