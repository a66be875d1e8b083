// Actor_GameLoopScreen: the VR player's message line (lost connections, the instruction to go
// in, tutorial hints), shown and hidden through a fade group.
#pragma once

#include <string>

#include "ui/FadeGroup.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"
#include "vrui/ActorScreenContracts.h"
#include "vrui/ActorView.h"

// Combines the view's screen base with the message contract that callers use. The preset texts and
// widget references are handed to a visitor by Fields, and SetMessageText(ActorMessage) selects
// among those texts before passing on to the string overload. Fading is left to the FadeGroup.
class Actor_GameLoopScreen : public ActorScreenBase, public IActor_GameLoopScreen {
public:
    platform::Ref<platform::Text> screenText;
    std::string _OnActorDisconnectedMessage;
    std::string _OnDirectorLeftRoomMessage;
    std::string _OnEnterCabinMessage;
    std::string _OnCouldNotConnectMessage;
    // May be left unset: Group() then looks for one among the children and stores it here.
    platform::Ref<FadeGroup> _fadeGroup;

    template <class V>
    void Fields(V& v) {
        v("screenText", screenText);
        v("_OnActorDisconnectedMessage", _OnActorDisconnectedMessage);
        v("_OnDirectorLeftRoomMessage", _OnDirectorLeftRoomMessage);
        v("_OnEnterCabinMessage", _OnEnterCabinMessage);
        v("_OnCouldNotConnectMessage", _OnCouldNotConnectMessage);
        v("_fadeGroup", _fadeGroup);
    }

    ActorViewScreenIds GetScreenId() const override { return ActorViewScreenIds::VR_GameLoop; }
    void ShowMessage(bool force, bool instant) override;
    void HideMessage(bool force, bool instant) override;
    void SetMessageText(ActorMessage type) override;
    void SetMessageText(const std::string& text) override;

private:
    // Can return null, so callers check the result before use.
    FadeGroup* Group();
};
