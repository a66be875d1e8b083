/*
 * Follows simulated devices and writes a timeline of their game states, screens and messages.
 * State changes arrive through a callback hooked up in Watch, while Frame polls each device's
 * shown screen and passes a visible one to ScreenChanged. Both paths, and Note, end in Line, which
 * folds immediate repeats into a count. What was last told is kept per device, so one device's
 * lines don't break another's run.
 */
#include "app/play/Timeline.h"

#include <memory>

#include "app/play/ScreenCard.h"
#include "app/play/VisibleScreen.h"
#include "common/StateMachine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/ui/WidgetTree.h"

namespace cabin::play {

namespace {

// A screen that shows no message of its own is told without one after this long.
constexpr double cMessageWaitSeconds = 0.5;
// How often a shown screen's texts are read again for feedback.
constexpr double cReadEverySeconds = 0.1;

std::string Quoted(const std::string& text) {
    std::string shown = text.size() > 160 ? text.substr(0, 157) + "..." : text;
    return "\"" + shown + "\"";
}

}  // namespace

// Prints from stored fields without asking the devices, but the output file must still be open.
Timeline::~Timeline() { Flush(); }

void Timeline::Watch(platform::Runtime& device, std::string label) {
    auto f = std::make_unique<Followed>();
    f->device = &device;
    f->label = std::move(label);
    platform::Runtime::Scope scope(device);
    // The callback keeps this pointer. It stays good when mFollowed grows, since the vector moves
    // the unique_ptr and not the Followed it owns.
    Followed* raw = f.get();
    if (StateMachine* machine = StateMachine::Get())
        f->changes = machine->OnStateChanged.Add([this, raw](GameState before, GameState now) {
            raw->state = now;
            std::string line = "state " + platform::EnumName(now);
            if (now == GameState::Warning && before != GameState::None) line += " (back from " + platform::EnumName(before) + ": " + WhyBack(*raw) + ")";
            raw->logMark = raw->device->GetLog().Entries().size();
            Line(*raw, line);
        });
    mFollowed.push_back(std::move(f));
}

// Looks only at entries logged since the last state change, so the callback has to ask before it
// moves logMark. With logMark 12 and 15 entries it tries indices 14, 13 and 12.
std::string Timeline::WhyBack(const Followed& f) {
    // The device's last complaint since the state before; else its last word.
    const auto& entries = f.device->GetLog().Entries();
    const size_t from = std::min(f.logMark, entries.size());
    for (size_t i = entries.size(); i > from; --i)
        if (entries[i - 1].level != platform::LogLevel::Info) return entries[i - 1].text;
    if (entries.size() > from) return entries.back().text;
    return "no reason logged";
}

std::string Timeline::ShownScreen(platform::Runtime& device) { return VisibleScreen(device); }

std::vector<std::string> Timeline::ScreenTexts(platform::Runtime& device) {
    platform::GameObject* screen = VisibleScreenObject(device);
    if (!screen) return {};
    return ScreenCard::From(platform::CollectWidgets(*screen, false), {}).texts;
}

void Timeline::Frame() {
    for (auto& owned : mFollowed) {
        Followed& f = *owned;
        const std::string screen = ShownScreen(*f.device);
        if (screen != f.screen) {
            f.screen = screen;
            f.texts.clear();
            // No screen counts as already told, so a blank spell prints nothing.
            f.screenTold = screen.empty();
            f.screenSince = f.device->time().time;
        }
        if (!screen.empty()) ScreenChanged(f);
    }
}

void Timeline::ScreenChanged(Followed& f) {
    // Read the way a person reads a screen: a glance now and then, not every frame.
    const double time = f.device->time().time;
    // The pause holds only once the screen is told; until then each frame reads, to catch the
    // message as it appears.
    if (f.screenTold && time - f.lastRead < cReadEverySeconds) return;
    f.lastRead = time;
    const std::vector<std::string> texts = ScreenTexts(*f.device);
    if (!f.screenTold) {
        // The screen with its message, once the message is filled in.
        if (texts.empty() && f.device->time().time - f.screenSince < cMessageWaitSeconds) return;
        f.screenTold = true;
        Line(f, "shows " + f.screen + (texts.empty() ? std::string() : ": " + Quoted(texts.front())));
        // Only the first text was printed, but all are remembered, or the rest would pass for
        // feedback at the next read.
        f.texts.insert(texts.begin(), texts.end());
        return;
    }
    // Feedback: a text the screen did not say before.
    std::set<std::string> now(texts.begin(), texts.end());
    for (const auto& t : texts)
        if (!f.texts.count(t)) Line(f, f.screen + " says " + Quoted(t));
    // Replaced, not merged: a text that goes away and later returns is told again.
    f.texts = std::move(now);
}

void Timeline::Note(platform::Runtime& device, const std::string& text) {
    if (Followed* f = Find(device)) Line(*f, text);
}

GameState Timeline::StateOf(const platform::Runtime& device) const {
    const Followed* f = Find(device);
    return f ? f->state : GameState::None;
}

Timeline::Followed* Timeline::Find(const platform::Runtime& device) {
    for (auto& f : mFollowed)
        if (f->device == &device) return f.get();
    return nullptr;
}

const Timeline::Followed* Timeline::Find(const platform::Runtime& device) const {
    for (auto& f : mFollowed)
        if (f->device == &device) return f.get();
    return nullptr;
}

void Timeline::Line(Followed& f, const std::string& text) {
    const double now = f.device->time().time;
    if (text == f.lastLine) {
        ++f.repeats;
        f.lastTime = now;
        return;
    }
    // Must come before lastLine is overwritten, as the count is printed with the old text.
    FlushRepeats(f);
    f.lastLine = text;
    f.lastTime = now;
    Print(f, now, text);
}

void Timeline::FlushRepeats(Followed& f) {
    // The first telling is already printed, so ten equal lines in a row leave repeats at 9 and
    // print ×10, at the time of the last.
    if (f.repeats > 0) Print(f, f.lastTime, f.lastLine + " \u00d7" + std::to_string(f.repeats + 1));
    f.repeats = 0;
}

void Timeline::Flush() {
    for (auto& f : mFollowed) FlushRepeats(*f);
}

void Timeline::Print(const Followed& f, double time, const std::string& text) {
    if (!mOut) return;  // followed for the states only
    std::fprintf(mOut, "%9.3f s  %-8s  %s\n", time, f.label.c_str(), text.c_str());
    std::fflush(mOut);
}

}  // namespace cabin::play
