// UIPopupCollection: the popups below one object by id. Built once: popup slots create their
// popups, every popup below (inactive ones too) is gathered, then each is hidden and
// constructed. A duplicate id makes the build fail: the table stays empty.
#pragma once

#include <map>
#include <string>

#include "platform/core/Object.h"
#include "ui/IUIPopup.h"

namespace platform {
class GameObject;
}

class UIPopupCollection {
public:
    explicit UIPopupCollection(platform::GameObject& root);

    bool ContainPopup(const std::string& id) const { return mPopups.count(id) > 0; }
    IUIPopup* GetPopUp(const std::string& id) const;
    size_t Count() const { return mPopups.size(); }

private:
    std::map<std::string, platform::Ref<IUIPopup>> mPopups;
};
