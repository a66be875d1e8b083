/*
 * The constructor does all the work of filling the table; afterwards it is only read.
 */
#include "ui/UIPopupCollection.h"

#include "platform/core/GameObject.h"
#include "ui/DuplicateIdError.h"
#include "ui/UIPopupSlot.h"

UIPopupCollection::UIPopupCollection(platform::GameObject& root) {
    auto slots = root.GetComponentsInChildren<UIPopupSlot>(true);
    // Slots go first so that the search below also finds the popups they create.
    for (UIPopupSlot* slot : slots) slot->LoadPopupOnRuntime();
    bool duplicate = false;
    for (IUIPopup* popup : root.GetComponentsInChildren<IUIPopup>(true)) {
        auto [it, added] = mPopups.emplace(popup->GetPopupId(), platform::Ref<IUIPopup>(popup));
        if (!added) LogDuplicateUiId("popups", it->first, it->second.get(), popup);
        duplicate = duplicate || !added;
    }
    // Waits for the end of the loop, so every duplicate is logged before the table is emptied.
    if (duplicate) mPopups.clear();
    for (auto& [id, popup] : mPopups) {
        if (popup) popup->Hide();
        // Tested again because Hide() can run close handlers, which may destroy the popup.
        if (popup) popup->Construct();
    }
    for (UIPopupSlot* slot : root.GetComponentsInChildren<UIPopupSlot>(true)) slot->ApplyHideOnConstruction();
}

IUIPopup* UIPopupCollection::GetPopUp(const std::string& id) const {
    auto it = mPopups.find(id);
    return it == mPopups.end() ? nullptr : it->second.get();
}
