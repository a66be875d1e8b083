// UIWidgetBase<T, V>: a widget that shows and hides its root object. The game defines no
// widget yet; the contract is here for views that will.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "ui/IUIWidget.h"

template <class T, class V>
class UIWidgetBase : public platform::Behaviour, public IUIWidget<T, V> {
public:
    platform::Ref<platform::GameObject> _RootObject;

    template <class Vis>
    void Fields(Vis& v) {
        v("_RootObject", _RootObject);
    }

    T GetUIWidgetId() const override = 0;
    void Hide() override { Root().SetActive(false); }
    void Show() override { Root().SetActive(true); }
    platform::Routine HideIEnu() override {
        Hide();
        co_await platform::NextFrame();
    }
    platform::Routine ShowIEnu() override {
        Show();
        co_await platform::NextFrame();
    }
    void SetViewContainer(IUIView<V>* view) override { mViewContainer.Reset(view); }
    IUIView<V>* ViewContainer() const { return mViewContainer.get(); }

protected:
    platform::GameObject& Root() const { return _RootObject ? *_RootObject : gameObject(); }
    platform::Ref<IUIView<V>> mViewContainer;
};
