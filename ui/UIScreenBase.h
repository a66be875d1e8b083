// UIScreenBase<S, V>: a screen component. Showing and hiding switch the screen's own object;
// Construct() remembers the view that holds it, through which a screen moves its view to
// another screen (ViewAs<IUIScreenHolder<...>>()). Screens hold no game logic: each exposes a
// small contract whose callbacks the game state fills in.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "ui/IUIScreen.h"

template <class S, class V>
class UIScreenBase : public platform::Behaviour, public IUIScreen<S, V> {
public:
    S GetScreenId() const override = 0;
    void Construct(IUIView<V>* viewBaseContainer) override { mViewBaseContainer.Reset(viewBaseContainer); }
    void Hide() override { gameObject().SetActive(false); }
    void Show() override { gameObject().SetActive(true); }
    platform::Routine HideIEnu() override {
        Hide();
        co_await platform::NextFrame();
    }
    platform::Routine ShowIEnu() override {
        Show();
        co_await platform::NextFrame();
    }

    IUIView<V>* ViewContainer() const { return mViewBaseContainer.get(); }
    template <class I>
    I* ViewAs() const {
        return dynamic_cast<I*>(mViewBaseContainer.get());
    }

protected:
    platform::Ref<IUIView<V>> mViewBaseContainer;
};
