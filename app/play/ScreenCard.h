// ScreenCard: what a person can read and press on a device right now, as a short card: the
// screen's name, its texts, and its buttons and fields numbered for `tap N`.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/WidgetTree.h"

namespace cabin::play {

struct ScreenCard {
    struct Control {
        std::string path;
        std::string label;
        bool field = false;     // an input field (typed into) rather than a button
        std::string text;       // a field's current text
        bool operator==(const Control&) const = default;
    };
    std::string title;
    std::vector<std::string> texts;
    std::vector<Control> controls;

    // From the visible widgets; `title` is the shown screen's name (may be empty).
    static ScreenCard From(const std::vector<platform::WidgetInfo>& widgets, std::string title);
    std::string Format() const;
    // The first text that is not a label: the screen's message.
    std::string MainText() const { return texts.empty() ? std::string() : texts.front(); }
    // The control a person means by "2", "Join" or "join" (a label, case aside, or its start);
    // nullptr when none or more than one fit.
    const Control* Find(const std::string& what) const;
    bool operator==(const ScreenCard&) const = default;
};

}  // namespace cabin::play
