// UIViewBaseVR<T, S, W>: base of VR views: widgets found under _WidgetsRoot and popups under
// _PopupsRoot (the view's own object when unset). Opening shows the root and the landing screen.
#pragma once

#include <memory>

#include "ui/IUIPopup.h"
#include "ui/UIPopupCollection.h"
#include "ui/UIViewBase.h"
#include "ui/UIWidgetCollection.h"

template <class T, class S, class W>
class UIViewBaseVR : public UIViewBase<T, S>, public IUIPopupsHolder {
public:
    platform::Ref<platform::GameObject> _WidgetsRoot;
    platform::Ref<platform::GameObject> _PopupsRoot;

    template <class V>
    void Fields(V& v) {
        UIViewBase<T, S>::Fields(v);
        v("_WidgetsRoot", _WidgetsRoot);
        v("_PopupsRoot", _PopupsRoot);
    }

    void Construct() override {
        mWidgets = std::make_unique<UIWidgetCollection<W, T>>(_WidgetsRoot ? *_WidgetsRoot : this->gameObject());
        mPopups = std::make_unique<UIPopupCollection>(_PopupsRoot ? *_PopupsRoot : this->gameObject());
        UIViewBase<T, S>::Construct();
    }
    void OpenUiView() override {
        this->SetRootActive(true);
        this->ShowLandingScreen();
    }

    const UIWidgetCollection<W, T>* WidgetsCollection() const { return mWidgets.get(); }
    const UIPopupCollection* PopupLibrary() const override { return mPopups.get(); }

private:
    std::unique_ptr<UIWidgetCollection<W, T>> mWidgets;
    std::unique_ptr<UIPopupCollection> mPopups;
};
