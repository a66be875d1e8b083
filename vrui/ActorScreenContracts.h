// The contracts of the VR view's screens, filled in by the VR game states and tutorial steps.
#pragma once

#include <functional>
#include <string>

#include "vrui/ActorViewScreenIds.h"

// Abstract interfaces through which callers drive a screen without knowing its class or its
// widgets. Each covers one screen and offers only what a caller may change: texts, pictures,
// visibility or button callbacks. The virtual destructors let an implementation be deleted through
// its interface. This one adds no calls of its own.
class IActor_MainMenuScreen {
public:
    virtual ~IActor_MainMenuScreen() = default;
};

class IActor_HowToPlayScreen {
public:
    virtual ~IActor_HowToPlayScreen() = default;
    virtual void SetTitle(const std::string& text) = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void SetLeftImage(const std::string& sprite) = 0;
    virtual void SetRightImage(const std::string& sprite) = 0;
    // Actor_HowToPlayScreen answers this by firing an animator trigger; it does not clear the
    // texts or pictures.
    virtual void HidePanel() = 0;
};

class IActor_RoomNameScreen {
public:
    virtual ~IActor_RoomNameScreen() = default;
    virtual void SetRoomName(const std::string& text) = 0;
};

class IActor_GameLoopScreen {
public:
    virtual ~IActor_GameLoopScreen() = default;
    virtual void ShowMessage(bool force, bool instant) = 0;
    virtual void HideMessage(bool force, bool instant) = 0;
    // Picks one of the screen's preset texts, whereas the string overload shows exactly what it is
    // given.
    virtual void SetMessageText(ActorMessage type) = 0;
    virtual void SetMessageText(const std::string& text) = 0;
};

class IActor_SkipTutorialScreen {
public:
    virtual ~IActor_SkipTutorialScreen() = default;
    virtual void SetTitle(const std::string& text) = 0;
    virtual void SetText(const std::string& text) = 0;
    // Whatever the callback captures has to be alive whenever the button can still be pressed.
    virtual void SetUpAcceptButtonEvent(std::function<void()> callback) = 0;
    virtual void SetUpDeclineButtonEvent(std::function<void()> callback) = 0;
};

class IActor_InformationScreen {
public:
    virtual ~IActor_InformationScreen() = default;
    virtual void SetText(const std::string& text) = 0;
};

class IActor_EndScreen {
public:
    virtual ~IActor_EndScreen() = default;
    virtual void ShowWinScreen() = 0;
    virtual void ShowLoseScreen() = 0;
    virtual void SetUpOnClickContinue(std::function<void()> callback) = 0;
};

class IActor_WarningScreen {
public:
    virtual ~IActor_WarningScreen() = default;
    virtual void SetUpOnClickContinue(std::function<void()> callback) = 0;
};
