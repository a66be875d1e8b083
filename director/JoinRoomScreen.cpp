/*
 * Passes the screen's clicks on to stored callbacks and writes the state's feedback into its
 * widgets. Widgets and callbacks are checked before use, so a missing one drops that step.
 */
#include "director/JoinRoomScreen.h"

#include "platform/content/Registry.h"

CABIN_REGISTER_COMPONENT(JoinRoomScreen);

void JoinRoomScreen::ShowPlayerFeedback(JoinRoomMessageType type) {
    if (!_PlayerFeedback) return;
    for (const JoinRoomMessage& m : _JoinRoomMessages)
        if (m.messageType == type) _PlayerFeedback->text = m.messageCopy;
}

void JoinRoomScreen::ShowCurrentServer(const std::string& serverName) {
    if (_ServerButtonText) _ServerButtonText->text = "Current Server: " + serverName + "\n\nChange?";
}

void JoinRoomScreen::DisableJoinButton() {
    if (_ConnectButton) _ConnectButton->interactable = false;
}

void JoinRoomScreen::EnableJoinButton() {
    if (_ConnectButton) _ConnectButton->interactable = true;
}

// With no input field linked the callback still runs and gets an empty name, so it must cope with
// one.
void JoinRoomScreen::OnClickJoinRoom() {
    // A copy: the callback may set up a new one while it runs.
    if (auto join = mOnJoin) join(_RoomNameInput ? _RoomNameInput->text() : std::string());
}

void JoinRoomScreen::OnClickHowToPlay() {
    if (auto howToPlay = mOnHowToPlay) howToPlay();
}

// Toggles from the object's own active flag, so no separate open state can drift from it.
void JoinRoomScreen::OnClickShowServer() {
    if (_ServerSelect) _ServerSelect->SetActive(!_ServerSelect->activeSelf());
}

void JoinRoomScreen::OnClickMenu() {
    if (auto* holder = ViewAs<DirectorScreenHolder>()) holder->ShowScreen(DirectorViewScreens::Options);
}
