// UIOverlayViewBase<T, S, W>: an overlay view with widgets, popups and optional companion views
// (template flags). Opening shows the root and the landing screen. ShowScreen hides the current
// screen, shows the new one, then makes it current.
#pragma once

#include <memory>

#include "platform/core/Log.h"
#include "ui/IOvelayview.h"
#include "ui/IUIPopup.h"
#include "ui/UIPopupCollection.h"
#include "ui/UIViewBase.h"
#include "ui/UIWidgetCollection.h"

// Construct() must run before the widget and popup collections are used, since both pointers are
// null until then. Screens stay with UIViewBase; this class adds the order in which one replaces
// another.
template <class T, class S, class W>
class UIOverlayViewBase : public UIViewBase<T, S>, public IUIPopupsHolder, public IOvelayview<T> {
public:
    // The two flags are only reported, by HaveScreenSpaceView() and HaveWordSpaceView(); setting
    // one does not create a companion view here.
    bool _HaveUIExtendedToScreenSpace = false;
    bool _HaveUIExtendedTo3DUISpace = false;

    template <class V>
    void Fields(V& v) {
        UIViewBase<T, S>::Fields(v);
        v("_HaveUIExtendedToScreenSpace", _HaveUIExtendedToScreenSpace);
        v("_HaveUIExtendedTo3DUISpace", _HaveUIExtendedTo3DUISpace);
    }

    void Construct() override {
        // Both collections are built before the base is constructed, so they already exist while
        // the base's Construct() runs.
        mWidgets = std::make_unique<UIWidgetCollection<W, T>>(this->gameObject());
        mPopups = std::make_unique<UIPopupCollection>(this->gameObject());
        UIViewBase<T, S>::Construct();
    }
    void OpenUiView() override {
        this->SetRootActive(true);
        this->ShowLandingScreen();
        platform::Log::Info(">> In UIOverlayViewBase.OpenViewBase()");
    }
    void ShowScreen(S screenId) override {
        IUIScreen<S, T>* next = this->GetScreen(screenId);
        // An id without a screen stops here, before anything is hidden, so the current screen
        // stays up.
        if (!next) return;
        // Hiding comes before showing so that asking for the screen already on display leaves it
        // visible: it is hidden, then shown again. The other order would end with it hidden.
        if (auto* current = this->GetActiveScreen()) current->Hide();
        next->Show();
        // Comes last because GetActiveScreen() above needs the old id. It also pushes the id onto
        // the screen history.
        this->mScreenCollection->SetCurrentActive(screenId);
    }
    void HideActiveScreen(bool singleFrame) override { UIViewBase<T, S>::HideActiveScreen(singleFrame); }
    void OnFinishLoadAllSecondaryViews() override {}

    bool HaveScreenSpaceView() const override { return _HaveUIExtendedToScreenSpace; }
    bool HaveWordSpaceView() const override { return _HaveUIExtendedTo3DUISpace; }
    // Null until SetWorldSpaceViewReference() is given a view, whatever the flag says.
    IUIView<T>* WorldSpaceViewReference() const override { return mWorldSpaceView.get(); }
    void SetWorldSpaceViewReference(IUIView<T>* view) override { mWorldSpaceView.Reset(view); }
    IUIView<T>* ScreenSpaceViewReference() const override { return mScreenSpaceView.get(); }
    void SetScreenSpaceViewReference(IUIView<T>* view) override { mScreenSpaceView.Reset(view); }

    const UIWidgetCollection<W, T>* WidgetsCollection() const { return mWidgets.get(); }
    const UIPopupCollection* PopupLibrary() const override { return mPopups.get(); }

private:
    std::unique_ptr<UIWidgetCollection<W, T>> mWidgets;
    std::unique_ptr<UIPopupCollection> mPopups;
    platform::Ref<IUIView<T>> mWorldSpaceView;
    platform::Ref<IUIView<T>> mScreenSpaceView;
};
