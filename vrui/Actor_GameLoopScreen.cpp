/*
 * Forwards show and hide requests to a fade group and writes the message text. The two are
 * independent: setting a text does not show it, and hiding does not clear it.
 */
#include "vrui/Actor_GameLoopScreen.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

FadeGroup* Actor_GameLoopScreen::Group() {
    // A found group is kept for later calls; if none is found, the search is repeated next time
    // and showing or hiding does nothing.
    if (!_fadeGroup) _fadeGroup = gameObject().GetComponentInChildren<FadeGroup>(true);
    return _fadeGroup.get();
}

void Actor_GameLoopScreen::ShowMessage(bool force, bool instant) {
    if (auto* g = Group()) g->ShowGroup(force, instant);
}

void Actor_GameLoopScreen::HideMessage(bool force, bool instant) {
    if (auto* g = Group()) g->HideGroup(force, instant);
}

void Actor_GameLoopScreen::SetMessageText(ActorMessage type) {
    const std::string* source = nullptr;
    switch (type) {
        case ActorMessage::None:
            platform::Log::Error("Got invalid Message type!");
            return;
        case ActorMessage::ActorDisconnected: source = &_OnActorDisconnectedMessage; break;
        case ActorMessage::DirectorLeftRoom: source = &_OnDirectorLeftRoomMessage; break;
        case ActorMessage::EnterCabin: source = &_OnEnterCabinMessage; break;
        case ActorMessage::ActorCouldNotConnect: source = &_OnCouldNotConnectMessage; break;
        // Returning here keeps source from being null when it is dereferenced below.
        default: return;
    }
    SetMessageText(*source);
}

void Actor_GameLoopScreen::SetMessageText(const std::string& text) {
    if (screenText) screenText->text = text;
}
