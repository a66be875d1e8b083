/*
 * Creates the badge on the first ShowBanner(true) and afterwards only switches it on or off.
 * mBanner records that it was created, while the switching acts on the first child of
 * _BannerTransform.
 */
#include "ui/UINewBannerBase.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "ui/FontManager.h"

platform::GameObject* UINewBannerBase::FirstBannerChild() const {
    if (!_BannerTransform || _BannerTransform->transform().childCount() == 0) return nullptr;
    return &_BannerTransform->transform().GetChild(0)->gameObject();
}

void UINewBannerBase::ShowBanner(bool show) {
    if (mBanner) {
        if (auto* first = FirstBannerChild()) first->SetActive(show);
        return;
    }
    // A request to hide before the badge exists creates nothing.
    if (!show || !_BannerTransform || !_BannerTemplate) return;
    mBanner = runtime().GetResources().Instantiate(*_BannerTemplate, &_BannerTransform->transform());
    if (mBanner) FontManager::FollowTexts(*mBanner);
}

void UINewBannerBase::HideBanner() {
    // Does not look at mBanner, so a child that was already there is hidden too.
    if (auto* first = FirstBannerChild()) first->SetActive(false);
}
