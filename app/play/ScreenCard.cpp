/*
 * Turns a flat list of widgets into a card that can be printed, compared and searched. Of settles
 * the title and whether the loading screen belongs on the card, then From sorts the widgets into
 * numbered controls and free texts. Format prints the numbers and Find reads them back, so both
 * depend on the order of `controls`.
 */
#include "app/play/ScreenCard.h"

#include <algorithm>
#include <cctype>

namespace cabin::play {

namespace {

// The slash keeps siblings apart: "Menu/Play/Text" is within "Menu/Play", but "Menu/Player" is
// not, nor is "Menu/Play" itself.
bool Within(const std::string& path, const std::string& parent) {
    return path.size() > parent.size() && path.compare(0, parent.size(), parent) == 0 && path[parent.size()] == '/';
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A blank to write on ("________"), not something to read.
bool Blank(const std::string& text) {
    // Bytes from 0x80 up belong to non-ASCII characters in UTF-8 and count as readable. Empty text
    // is blank as well.
    return std::none_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) || c >= 0x80; });
}

std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

}  // namespace

ScreenCard ScreenCard::From(const std::vector<platform::WidgetInfo>& widgets, std::string title) {
    ScreenCard card;
    card.title = std::move(title);
    std::vector<const platform::WidgetInfo*> owners;  // buttons and fields: their texts are labels
    for (const auto& w : widgets)
        if (w.visible && (w.kind == "Button" || w.kind == "InputField")) owners.push_back(&w);
    for (const auto* owner : owners) {
        // A button that cannot be pressed gets no number, but it stays among the owners, so its
        // caption does not turn up as a loose text either.
        if (owner->kind == "Button" && !owner->interactable) continue;
        Control c;
        c.path = owner->path;
        c.field = owner->kind == "InputField";
        c.text = c.field ? owner->text : std::string();
        for (const auto& w : widgets)
            if (w.visible && w.kind == "Text" && !w.text.empty() && (w.path == owner->path || Within(w.path, owner->path))) {
                // A field's own text is shown as its value; its other text (the placeholder) names it.
                if (c.field && w.text == owner->text) continue;
                // The first fitting text in widget order becomes the label; any further ones under
                // the same owner are left off the card.
                c.label = OneLine(w.text);
                break;
            }
        // Without a caption the last part of the path serves: "Lobby/Back" gives "Back". A path
        // with no slash is used whole, since npos + 1 wraps to 0.
        if (c.label.empty()) c.label = owner->path.substr(owner->path.rfind('/') + 1);
        card.controls.push_back(std::move(c));
    }
    for (const auto& w : widgets) {
        if (!w.visible || w.kind != "Text" || w.text.empty() || Blank(w.text)) continue;
        const bool label = std::any_of(owners.begin(), owners.end(), [&](const platform::WidgetInfo* o) {
            return w.path == o->path || Within(w.path, o->path);
        });
        if (!label) card.texts.push_back(OneLine(w.text));
    }
    return card;
}

ScreenCard ScreenCard::Of(const std::vector<platform::WidgetInfo>& widgets, const OnView& view) {
    std::string title = view.screen;
    // An open menu over the screen "Lobby" gives "Lobby + Menu".
    if (view.menu) title = title.empty() ? "Menu" : title + " + Menu";
    if (view.loading.empty()) return From(widgets, title);
    auto loading = [&](const platform::WidgetInfo& w) { return w.path == view.loading || Within(w.path, view.loading); };
    // Looks for something outside the loading screen that a card would show; a blank line to write
    // on does not count, while a button counts even if it cannot be pressed.
    const bool other = std::any_of(widgets.begin(), widgets.end(), [&](const platform::WidgetInfo& w) {
        return w.visible && !loading(w) && (w.kind == "Button" || w.kind == "InputField" || (w.kind == "Text" && !Blank(w.text)));
    });
    if (!other) return From(widgets, title.empty() ? "Loading" : title);
    std::vector<platform::WidgetInfo> kept;
    for (const auto& w : widgets)
        if (!loading(w)) kept.push_back(w);
    return From(kept, title);
}

std::string ScreenCard::Format() const {
    std::string out = "+-- " + (title.empty() ? std::string("(nothing on view)") : title) + "\n";
    for (const auto& t : texts) out += "|  " + t + "\n";
    for (size_t i = 0; i < controls.size(); ++i) {
        const auto& c = controls[i];
        out += "|  [" + std::to_string(i + 1) + "] " + c.label;
        if (c.field) out += "  (field: \"" + c.text + "\"; type TEXT)";
        out += "\n";
    }
    if (controls.empty()) out += "|  (nothing to press)\n";
    return out + "+--\n";
}

const ScreenCard::Control* ScreenCard::Find(const std::string& what) const {
    // Digits alone are always a position, never a label: "2" means the second control even if
    // another one is labelled "2".
    if (!what.empty() && std::all_of(what.begin(), what.end(), [](unsigned char c) { return std::isdigit(c); })) {
        // More than six digits become 0, which no control has, so std::stoul never gets a number
        // too large for it.
        const size_t n = what.size() > 6 ? 0 : std::stoul(what);
        return n >= 1 && n <= controls.size() ? &controls[n - 1] : nullptr;
    }
    // A whole label is tried before the start of one, so "join" finds "Join" even next to "Join
    // Room".
    const std::string want = Lower(what);
    for (const auto& c : controls)
        if (Lower(c.label) == want) return &c;
    const Control* only = nullptr;
    for (const auto& c : controls)
        if (Lower(c.label).rfind(want, 0) == 0) {
            // A second match makes the start ambiguous: "jo" with both "Join" and "Join Room"
            // finds nothing. Empty text fits every label, so it finds a control only when there is
            // exactly one.
            if (only) return nullptr;
            only = &c;
        }
    return only;
}

}  // namespace cabin::play
