/*
 * Creates the slot's content under the slot's transform, and later switches that object by the
 * hide flag.
 */
#include "ui/UISlotBase.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "ui/FontManager.h"

void UISlotBase::Fill(const platform::Prefab* content) {
    if (mIsInit) return;
    // Set before the checks below, so an empty slot or a failed creation is not tried again.
    mIsInit = true;
    if (!content) return;
    platform::GameObject* created = runtime().GetResources().Instantiate(*content, &transform());
    if (!created) return;
    mCreated = created;
    FontManager::FollowTexts(*created);
    _Layout.Apply(*created);
}

void UISlotBase::ApplyHideOnConstruction() {
    if (mCreated) mCreated->SetActive(!_HideOnConstruction);
}
