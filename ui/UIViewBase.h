// UIViewBase<T, S>: a view of id type T with screens of id type S, the component on the root of
// a view template. Construct() builds the screen collection (every screen hidden, the default
// screen current) and hides the view; opening shows _RootOfUi; ShowScreen switches screens.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "ui/IUIScreenHolder.h"
#include "ui/IUIView.h"
#include "ui/UIScreenCollection.h"

template <class T, class S>
class UIViewBase : public platform::Behaviour, public IUIView<T>, public IUIScreenHolder<S, T> {
public:
    platform::Ref<platform::GameObject> _RootOfUi;
    S _DefaultScreen{};
    bool OverrideDefaultView = false;  // kept for templates; no operation reads it

    template <class V>
    void Fields(V& v) {
        v("_RootOfUi", _RootOfUi);
        v("_DefaultScreen", _DefaultScreen);
        v("OverrideDefaultView", OverrideDefaultView);
    }

    virtual S GetLandingScreenId() const { return _DefaultScreen; }
    T GetUiViewId() const override = 0;

    void Construct() override {
        mScreenCollection = std::make_unique<UIScreenCollection<S, T>>(gameObject(), _DefaultScreen);
        HideUiView();
    }
    void DestroyView() override { platform::Object::Destroy(&gameObject()); }
    void ShowUiView() override { SetRootActive(true); }
    void HideUiView() override { SetRootActive(false); }
    void OpenUiView() override { SetRootActive(true); }
    void CloseUiView() override { SetRootActive(false); }

    // Hides the current screen and leaves its id current. The flag is accepted for callers
    // that pass it and has no effect.
    virtual void HideActiveScreen(bool singleFrame) {
        if (auto* current = GetActiveScreen()) current->Hide();
    }
    void ShowScreen(S screenId) override {
        IUIScreen<S, T>* next = GetScreen(screenId);
        if (!next) return;
        if (auto* current = GetActiveScreen()) current->Hide();
        mScreenCollection->SetCurrentActive(screenId);
        next->Show();
    }

    const UIScreenCollection<S, T>* ScreenCollection() const { return mScreenCollection.get(); }
    IUIScreen<S, T>* GetActiveScreen() const override {
        return mScreenCollection ? mScreenCollection->GetCurrentActive() : nullptr;
    }
    IUIScreen<S, T>* GetScreen(S screenId) const override {
        return mScreenCollection ? mScreenCollection->GetScreen(screenId) : nullptr;
    }
    // The screen of that id through its contract (IWarningScreen and the like), or nullptr.
    template <class I>
    I* GetScreenAs(S screenId) const {
        return dynamic_cast<I*>(GetScreen(screenId));
    }

protected:
    void SetRootActive(bool active) {
        if (_RootOfUi) {
            _RootOfUi->SetActive(active);
        } else {
            platform::Log::Error(gameObject().Path() + ": the view has no _RootOfUi to show or hide");
        }
    }
    // Shows the landing screen and makes it current; the screen current before stays as it is.
    void ShowLandingScreen() {
        const S landing = GetLandingScreenId();
        if (auto* screen = GetScreen(landing)) {
            screen->Show();
            mScreenCollection->SetCurrentActive(landing);
        }
    }

    std::unique_ptr<UIScreenCollection<S, T>> mScreenCollection;
};
