// IUIPopup: a panel shown over the screens, addressed by a text id. OnClose is raised on hide.
#pragma once

#include <string>

#include "platform/core/Event.h"
#include "platform/core/Routine.h"

// The close event's arguments (none yet).
struct TelvoPopUpCloseEvent {};

class IUIPopup {
public:
    virtual ~IUIPopup() = default;
    platform::Event<IUIPopup&, const TelvoPopUpCloseEvent&> OnClose;
    virtual bool IsVisible() const = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual platform::Routine IEnuShow() = 0;
    virtual platform::Routine IEnuHide() = 0;
    virtual std::string GetPopupId() const = 0;
    virtual void Construct() = 0;
};

// The views that hold popups.
class UIPopupCollection;
class IUIPopupsHolder {
public:
    virtual ~IUIPopupsHolder() = default;
    virtual const UIPopupCollection* PopupLibrary() const = 0;
};
