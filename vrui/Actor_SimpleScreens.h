// The VR view's screens that only show a text or pass a button on.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"
#include "ui/ContinueButtonHandler.h"
#include "ui/EndScreenPages.h"
#include "vrui/ActorScreenContracts.h"
#include "vrui/ActorView.h"

// Ties each screen contract of the VR view to a screen id and to the widgets or callbacks behind
// it. Text screens copy the given string into a Text reference that Fields names for the visitor.
// Button screens hand their callback to SetContinue or, on the skip tutorial screen, keep it until
// OnClickAccept or OnClickDecline runs it; UiMethods makes those two reachable by name.
class Actor_MainMenuScreen : public ActorScreenBase, public IActor_MainMenuScreen {
public:
    ActorViewScreenIds GetScreenId() const override { return ActorViewScreenIds::VR_MainMenu; }
};

class Actor_RoomNameScreen : public ActorScreenBase, public IActor_RoomNameScreen {
public:
    platform::Ref<platform::Text> _RoomNameText;
    template <class V>
    void Fields(V& v) {
        v("_RoomNameText", _RoomNameText);
    }
    ActorViewScreenIds GetScreenId() const override { return ActorViewScreenIds::VR_RoomName; }
    void SetRoomName(const std::string& text) override {
        // With no Text reference the call does nothing: the string isn't kept, so a reference set
        // later won't show it.
        if (_RoomNameText) _RoomNameText->text = text;
    }
};

class Actor_InformationScreen : public ActorScreenBase, public IActor_InformationScreen {
public:
    platform::Ref<platform::Text> _InformationText;
    template <class V>
    void Fields(V& v) {
        v("_InformationText", _InformationText);
    }
    ActorViewScreenIds GetScreenId() const override { return ActorViewScreenIds::VR_Information; }
    void SetText(const std::string& text) override {
        if (_InformationText) _InformationText->text = text;
    }
};

class Actor_WarningScreen : public ActorScreenBase, public IActor_WarningScreen, public ContinueButtonHandler {
public:
    ActorViewScreenIds GetScreenId() const override { return ActorViewScreenIds::VR_Warning; }
    void SetUpOnClickContinue(std::function<void()> callback) override { SetContinue(std::move(callback)); }
};

class Actor_EndScreen : public ActorScreenBase, public IActor_EndScreen, public EndScreenPages {
public:
    template <class V>
    void Fields(V& v) {
        // Named with its base because this template hides EndScreenPages::Fields; the class adds
        // no fields of its own.
        EndScreenPages::Fields(v);
    }
    ActorViewScreenIds GetScreenId() const override { return ActorViewScreenIds::VR_End; }
    // Win and lose share one call and differ only in the flag: true for the win, false for the
    // loss.
    void ShowWinScreen() override { ShowPages(true); }
    void ShowLoseScreen() override { ShowPages(false); }
    void SetUpOnClickContinue(std::function<void()> callback) override { SetContinue(std::move(callback)); }
};

class Actor_SkipTutorialScreen : public ActorScreenBase, public IActor_SkipTutorialScreen {
public:
    platform::Ref<platform::Text> _TitleText;
    platform::Ref<platform::Text> _BodyText;
    template <class V>
    void Fields(V& v) {
        v("_TitleText", _TitleText);
        v("_BodyText", _BodyText);
    }
    ActorViewScreenIds GetScreenId() const override { return ActorViewScreenIds::VR_SkipTutorial; }
    void SetTitle(const std::string& text) override {
        if (_TitleText) _TitleText->text = text;
    }
    void SetText(const std::string& text) override {
        if (_BodyText) _BodyText->text = text;
    }
    // A later call replaces the earlier callback, and an empty function leaves a press with
    // nothing but its log line.
    void SetUpAcceptButtonEvent(std::function<void()> callback) override { mOnAccept = std::move(callback); }
    void SetUpDeclineButtonEvent(std::function<void()> callback) override { mOnDecline = std::move(callback); }
    void OnClickAccept() {
        platform::Log::Info("Actor_SkipTutorialScreen: Got Accept");
        // Runs a copy, so the callback may set a new accept handler, or even destroy this screen,
        // without destroying the function that is still executing.
        if (auto cb = mOnAccept) cb();
    }
    void OnClickDecline() {
        platform::Log::Info("Actor_SkipTutorialScreen: Got Decline");
        // Copied before the call for the same reason as in OnClickAccept.
        if (auto cb = mOnDecline) cb();
    }
    template <class M>
    static void UiMethods(M& m) {
        // The string is separate from the C++ name: renaming the method doesn't change it, and
        // whatever looks the handler up needs the string.
        m("OnClickAccept", &Actor_SkipTutorialScreen::OnClickAccept);
        m("OnClickDecline", &Actor_SkipTutorialScreen::OnClickDecline);
    }

private:
    std::function<void()> mOnAccept;
    std::function<void()> mOnDecline;
};
