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

    // What is up on a device besides its widgets: the shown screen's name, whether the VR
    // player's menu is open, and the loading screen's object path while it is up.
    struct OnView {
        std::string screen;
        bool menu = false;
        std::string loading;
    };
    // The card of everything on view. The loading screen's progress line (the device timing
    // itself at its first start) is shown only while nothing else is up: over a screen or the
    // menu it is no message for the player, and its ever-changing figure would keep the card
    // from ever holding still.
    static ScreenCard Of(const std::vector<platform::WidgetInfo>& widgets, const OnView& view);
    std::string Format() const;
    // The first text that is not a label: the screen's message.
    std::string MainText() const { return texts.empty() ? std::string() : texts.front(); }
    // The control a person means by "2", "Join" or "join" (a label, case aside, or its start);
    // nullptr when none or more than one fit.
    const Control* Find(const std::string& what) const;
    bool operator==(const ScreenCard&) const = default;
};

}  // namespace cabin::play
