#include "app/play/Timeline.h"

#include <memory>

#include "director/DirectorView.h"
#include "flow/StateMachine.h"
#include "platform/core/Runtime.h"
#include "ui/TelvoUIManager.h"
#include "ui/TelvoUIManagerVR.h"
#include "vrui/ActorView.h"

namespace cabin::play {

namespace {
template <class Screen>
std::string NameIfVisible(Screen* screen) {
    if (!screen) return {};
    auto* component = dynamic_cast<platform::Component*>(screen);
    if (!component || !component->gameObject().activeInHierarchy()) return {};
    return platform::EnumName(screen->GetScreenId());
}
}  // namespace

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

std::string Timeline::VisibleScreen(platform::Runtime& device) {
    platform::Runtime::Scope scope(device);
    if (TelvoUIManager* ui = TelvoUIManager::Get())
        if (auto* view = ui->ActiveOverlayViewAs<DirectorView>()) return NameIfVisible(view->GetActiveScreen());
    if (TelvoUIManagerVR* ui = TelvoUIManagerVR::Get())
        if (auto* view = ui->ActiveViewAs<ActorView>()) return NameIfVisible(view->GetActiveScreen());
    return {};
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
