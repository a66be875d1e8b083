// TelvoUIManager: the Director device's views. Views load on first open, stay loaded (hidden or
// shown) until closed, and the overlay view opened last is the active overlay view, through
// which game states show screens: OpenUIView(ViewID::DirectorView), then
// ActiveOverlayView() -> ShowScreen(id) and GetScreen(id).
#pragma once

#include <memory>

#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "services/TelvoSingleton.h"
#include "ui/ITelvoUIManager.h"
#include "ui/UIViewBundle.h"
#include "ui/ViewID.h"

class TelvoUIManager : public TelvoSingleton<TelvoUIManager>, public ITelvoUIManager<ViewID> {
public:
    platform::Ref<platform::Transform> _UIRoot;
    platform::Ref<platform::Transform> _UIRootScreenSpace;
    platform::Ref<platform::Transform> _UIRootWordSpace;

    template <class V>
    void Fields(V& v) {
        TelvoSingleton::Fields(v);
        v("_UIRoot", _UIRoot);
        v("_UIRootScreenSpace", _UIRootScreenSpace);
        v("_UIRootWordSpace", _UIRootWordSpace);
    }

    void Awake() override;

    void OpenUIView(ViewID viewId) override;
    void CloseUiView(ViewID viewId) override;
    void CloseAllViews() override;
    // Not supported by this manager: they log an error and do nothing.
    void ShowUiView(ViewID viewId) override;
    void HideUIView(ViewID viewId) override;

    const ViewTable& LoadedUIViews() const override { return mBundle->LoadedOverlayViews(); }
    const ViewTable& LoadedScreenSpaceUIViews() const override { return mBundle->LoadedScreenSpaceView(); }
    const ViewTable& LoadedWorldSpaceUIViews() const override { return mBundle->LoadedWorldSpaceViews(); }
    IUIView<ViewID>* ActiveOverlayView() const override { return mActiveOverlayView.get(); }
    // The active overlay view as a given view class (DirectorView), or nullptr.
    template <class View>
    View* ActiveOverlayViewAs() const {
        return dynamic_cast<View*>(mActiveOverlayView.get());
    }

private:
    std::unique_ptr<UIViewBundle> mBundle;
    platform::Ref<IUIView<ViewID>> mActiveOverlayView;
};
