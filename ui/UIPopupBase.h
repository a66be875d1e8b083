// UIPopupBase: a popup that shows and hides its _Root while its own object stays active.
// Shared by every popup of the device for the run: ActivePopups (visible popups, in the order
// they were shown) and the two volume hooks, called on every show and when the last visible
// popup hides (the audio layer ducks and restores the volume).
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Runtime.h"
#include "ui/IUIPopup.h"

class UIPopupBase : public platform::Behaviour, public IUIPopup {
public:
    platform::Ref<platform::GameObject> _Root;

    template <class V>
    void Fields(V& v) {
        v("_Root", _Root);
    }

    void Awake() override { Hide(); }
    void OnDestroy() override;

    bool IsVisible() const override { return mVisible; }
    void Show() override;
    void Hide() override;
    platform::Routine IEnuShow() override {
        Show();
        co_await platform::NextFrame();
    }
    platform::Routine IEnuHide() override {
        Hide();
        co_await platform::NextFrame();
    }
    void Construct() override {}

    static std::function<void()>& OnShowLowerVolumn();
    static std::function<void()>& OnHideLouderVolumn();
    static std::vector<UIPopupBase*> ActivePopups();

private:
    bool mVisible = false;
};
