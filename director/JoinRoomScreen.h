// JoinRoomScreen: the room-name entry. The join button hands the typed name to the state's
// callback; the feedback line shows the authored text of a message type (the last record of
// that type wins; a type without a record leaves the line as it was).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "director/DirectorView.h"
#include "director/IJoinRoomScreen.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

class JoinRoomScreen : public DirectorScreenBase, public IJoinRoomScreen {
public:
    struct JoinRoomMessage {
        JoinRoomMessageType messageType = JoinRoomMessageType::EnterCode;
        std::string messageCopy;
        template <class V>
        void Fields(V& v) {
            v("messageType", messageType);
            v("messageCopy", messageCopy);
        }
    };

    platform::Ref<platform::Text> _PlayerFeedback;
    platform::Ref<platform::Button> _ConnectButton;
    platform::Ref<platform::Text> _ServerButtonText;
    platform::Ref<platform::InputField> _RoomNameInput;
    platform::Ref<platform::GameObject> _ServerSelect;  // the server list; the game leaves it empty
    std::vector<JoinRoomMessage> _JoinRoomMessages;

    template <class V>
    void Fields(V& v) {
        v("_PlayerFeedback", _PlayerFeedback);
        v("_ConnectButton", _ConnectButton);
        v("_ServerButtonText", _ServerButtonText);
        v("_RoomNameInput", _RoomNameInput);
        v("_ServerSelect", _ServerSelect);
        v("_JoinRoomMessages", _JoinRoomMessages);
    }

    DirectorViewScreens GetScreenId() const override { return DirectorViewScreens::JoinRoom; }

    void SetUpOnClickJoinEvent(std::function<void(const std::string&)> callback) override { mOnJoin = std::move(callback); }
    void SetUpHowToPlayEvent(std::function<void()> callback) override { mOnHowToPlay = std::move(callback); }
    void SetUpChangeServerEvent(std::function<void(const std::string&)> callback) override {
        mOnChangeServer = std::move(callback);
    }
    void ShowPlayerFeedback(JoinRoomMessageType type) override;
    void ShowCurrentServer(const std::string& serverName) override;
    void DisableJoinButton() override;
    void EnableJoinButton() override;

    void OnClickJoinRoom();
    void OnClickHowToPlay();
    void OnClickShowServer();
    void OnClickMenu();
    template <class M>
    static void UiMethods(M& m) {
        m("OnClickJoinRoom", &JoinRoomScreen::OnClickJoinRoom);
        m("OnClickHowToPlay", &JoinRoomScreen::OnClickHowToPlay);
        m("OnClickShowServer", &JoinRoomScreen::OnClickShowServer);
        m("OnClickMenu", &JoinRoomScreen::OnClickMenu);
    }

private:
    std::function<void(const std::string&)> mOnJoin;
    std::function<void()> mOnHowToPlay;
    std::function<void(const std::string&)> mOnChangeServer;  // stored only: the server list chooses
};
