// Contracts for popups with buttons. No popup of the game implements them yet.
#pragma once

#include <functional>

#include "platform/core/Event.h"
#include "platform/ui/UiEvent.h"

// The option contracts report a press through an event, which callers subscribe to.
class IPopupWithSingleOption {
public:
    virtual ~IPopupWithSingleOption() = default;
    platform::Event<> OnPressOption01;
    virtual void ResetSubscriptions() = 0;
};

// Each button has its own event, so a handler knows the choice from the event it is attached to.
class IPopupWithTwoOptions {
public:
    virtual ~IPopupWithTwoOptions() = default;
    platform::Event<> OnPressOption01;
    platform::Event<> OnPressOption02;
    virtual void ResetSubscriptions() = 0;
};

// Not derived from the two-option contract, so a popup with three options does not pass as an
// IPopupWithTwoOptions unless it implements that as well.
class IPopupWithThreeOptions {
public:
    virtual ~IPopupWithThreeOptions() = default;
    platform::Event<> OnPressOption01;
    platform::Event<> OnPressOption02;
    platform::Event<> OnPressOption03;
    virtual void ResetSubscriptions() = 0;
};

// The action contracts hold a plain callback instead of an event: assigning a new one replaces the
// old.
class IPopupWithSingleAction {
public:
    virtual ~IPopupWithSingleAction() = default;
    // Empty until assigned, and calling an empty std::function throws std::bad_function_call.
    std::function<void()> OnPressOption01Action;
    virtual void SetUpActions(std::function<void()> action01) = 0;
    virtual void ResetSubscriptions() = 0;
};

class IPopupWithTwoActions {
public:
    virtual ~IPopupWithTwoActions() = default;
    std::function<void()> OnPressOption01Action;
    std::function<void()> OnPressOption02Action;
    virtual void SetUpActions(std::function<void()> action01, std::function<void()> action02) = 0;
    virtual void ResetSubscriptions() = 0;
};

class IOkPopup {
public:
    virtual ~IOkPopup() = default;
    // Returned by reference, so the implementer decides where the event lives.
    virtual platform::UiEvent& OnPressOk() = 0;
    virtual void ResetSubscriptions() = 0;
};
