// PageView: what the Director's screen shows, as a web page draws it. Every visible widget of
// the device's screen canvases, in drawing order, with its laid-out rectangle (screen pixels,
// origin top-left), its look (text, font size, colours, sprite) and, for anything a finger can
// land on, the path of the widget such a touch reaches. Successive views are compared by widget
// key, so a page gets only what changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {
class Runtime;
}

namespace cabin::web {

struct PageWidget {
    std::string key;     // path "#" kind: one widget of a kind per object
    nlohmann::json doc;  // what the page draws
};

struct PageView {
    int width = 0, height = 0;  // the device's screen
    std::vector<PageWidget> widgets;
    // Paths a tap (buttons), typing (fields) or a drag (scroll views) may address now.
    std::vector<std::string> tappable, typeable, scrollable;
    // Render textures on view (camera feeds), each once.
    std::vector<std::string> textures;

    bool Allows(const std::vector<std::string>& list, const std::string& path) const;
};

// Reads the current view of the runtime's screen canvases (world-space canvases are not on it).
PageView ReadPageView(platform::Runtime& device);

// The world-space canvases (the VR player's screens, the room-name paper), each a "Panel"
// widget (its world position, rotation, size in pixels and metres a pixel; "follow" for a screen
// that nobody placed in the world, which a page shows before the eyes) followed by its
// widgets, whose rectangles are in the panel's pixels (origin top-left) and which name it.
PageView ReadWorldPanels(platform::Runtime& device);

// The whole view as one message: {"t": "full", "seq", "screen": [w, h], "widgets": [...]}.
nlohmann::json FullMessage(const PageView& view, uint64_t seq);
// What changed from `before` to `after`: {"t": "diff", "seq", "set": [...], "remove": [keys],
// "order": [keys] (only when the drawing order changed), "screen" (only when resized)};
// null when nothing changed.
nlohmann::json DiffMessage(const PageView& before, const PageView& after, uint64_t seq);

}  // namespace cabin::web
