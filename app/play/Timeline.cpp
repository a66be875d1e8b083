#include "app/play/Timeline.h"

#include <memory>

#include "app/play/VisibleScreen.h"
#include "flow/StateMachine.h"
#include "platform/core/Runtime.h"

namespace cabin::play {


void Timeline::Watch(platform::Runtime& device, std::string label) {
    auto f = std::make_unique<Followed>();
    f->device = &device;
    f->label = std::move(label);
    platform::Runtime::Scope scope(device);
    Followed* raw = f.get();
    if (StateMachine* machine = StateMachine::Get())
        f->changes = machine->OnStateChanged.Add([this, raw](GameState, GameState now) {
            raw->state = now;
            Line(*raw, "state " + platform::EnumName(now));
        });
    mFollowed.push_back(std::move(f));
}


void Timeline::Frame() {
    for (auto& f : mFollowed) {
        const std::string screen = VisibleScreen(*f->device);
        if (screen == f->screen) continue;
        f->screen = screen;
        if (!screen.empty()) Line(*f, "shows " + screen);
    }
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

void Timeline::Line(const Followed& f, const std::string& text) {
    std::fprintf(mOut, "%9.3f s  %-8s  %s\n", f.device->time().time, f.label.c_str(), text.c_str());
    std::fflush(mOut);
}

}  // namespace cabin::play
