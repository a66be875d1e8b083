// UINewBannerBase: a "new" badge under _BannerTransform, shown while HasNew() holds. The badge
// is the first child of _BannerTransform, created from _BannerTemplate on the first show.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Resources.h"
#include "platform/ui/RectTransform.h"

class UINewBannerBase : public platform::Behaviour {
public:
    platform::Ref<platform::RectTransform> _BannerTransform;
    std::shared_ptr<platform::Prefab> _BannerTemplate;

    template <class V>
    void Fields(V& v) {
        v("_BannerTransform", _BannerTransform);
        v("_BannerTemplate", _BannerTemplate);
    }

    virtual bool HasNew() const = 0;

    void OnEnable() override { ShowBannerIfNew(); }
    void ShowBannerIfNew() { ShowBanner(HasNew()); }
    void HideBanner();

protected:
    void ShowBanner(bool show);

private:
    platform::GameObject* FirstBannerChild() const;
    platform::Ref<platform::GameObject> mBanner;
};
