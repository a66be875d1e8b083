// What a person sees on a device: the visible widgets of every loaded scene, and the ways an
// autopilot finds what to press by what it shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/WidgetTree.h"

namespace platform {
class Runtime;
}

namespace cabin::play {

class ScreenReader {
public:
    // Reads the current runtime's visible widgets.
    void Look(platform::Runtime& device);

    // A visible widget of that kind whose path ends with the suffix, or nullptr.
    const platform::WidgetInfo* Find(std::string_view kind, std::string_view pathSuffix) const;
    // The interactable button whose label reads exactly `label`, or nullptr.
    const platform::WidgetInfo* ButtonLabelled(std::string_view label) const;
    const std::vector<platform::WidgetInfo>& widgets() const { return mWidgets; }

private:
    std::vector<platform::WidgetInfo> mWidgets;
};

}  // namespace cabin::play
