/*
 * Passes view requests to the UIViewBundle built in Awake and tracks which overlay view is active.
 * Opening and closing use the bundle without a null check, so Awake must have run first.
 */
#include "ui/TelvoUIManager.h"

#include "platform/content/Registry.h"
#include "platform/core/Log.h"

CABIN_REGISTER_COMPONENT(TelvoUIManager);

void TelvoUIManager::Awake() {
    TelvoSingleton::Awake();
    mBundle = std::make_unique<UIViewBundle>(_UIRoot.get(), _UIRootWordSpace.get(), _UIRootScreenSpace.get());
}

void TelvoUIManager::OpenUIView(ViewID viewId) {
    // Assertion only when nothing opened: the active overlay view stays as it was.
    if (IUIView<ViewID>* view = mBundle->OpenUIView(viewId)) mActiveOverlayView.Reset(view);
}

void TelvoUIManager::CloseUiView(ViewID viewId) {
    // Tested before the bundle closes the view, while it can still be asked for its id. Closing a
    // different view leaves the active one in place.
    if (mActiveOverlayView && mActiveOverlayView->GetUiViewId() == viewId) mActiveOverlayView.Reset();
    mBundle->CloseUiView(viewId);
}

void TelvoUIManager::CloseAllViews() { mBundle->CloseAllViews(); }

void TelvoUIManager::ShowUiView(ViewID viewId) {
    platform::Log::Error("TelvoUIManager: ShowUiView is not implemented (" + platform::EnumName(viewId) + ")");
}

void TelvoUIManager::HideUIView(ViewID viewId) {
    platform::Log::Error("TelvoUIManager: HideUIView is not implemented (" + platform::EnumName(viewId) + ")");
}
