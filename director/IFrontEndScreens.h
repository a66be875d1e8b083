// The contracts of the Director's front-end screens other than join-room, filled in by the
// Director's game states.
#pragma once

#include <functional>

class IOptionsScreen {
public:
    virtual ~IOptionsScreen() = default;
};

class IWarningScreen {
public:
    virtual ~IWarningScreen() = default;
    virtual void SetUpOnClickContinue(std::function<void()> callback) = 0;
};

class IHowToPlayScreen {
public:
    virtual ~IHowToPlayScreen() = default;
    virtual void ShowInitialScreen() = 0;
    virtual void SetUpOnClickContinue(std::function<void()> callback) = 0;
};

class IEndScreen {
public:
    virtual ~IEndScreen() = default;
    virtual void SetUpOnClickContinue(std::function<void()> callback) = 0;
    virtual void ShowWinScreen() = 0;
    virtual void ShowLoseScreen() = 0;
};

class IRestartScreen {
public:
    virtual ~IRestartScreen() = default;
};
