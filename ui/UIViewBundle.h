// UIViewBundle: the Director's loaded views, one table per rendering space. A view is loaded
// from "Prefabs/UI/" + its id's name + "UI" (screen space: + "-ScreenSpace", world space:
// + "-WorldSpace") under that space's parent, constructed once and kept until closed. The
// tables hold references only; the view objects live in the scene under their parents.
#pragma once

#include <map>
#include <string>

#include "platform/core/Object.h"
#include "ui/IUIView.h"
#include "ui/ViewID.h"

namespace platform {
class Transform;
}

class UIViewBundle {
public:
    enum class UIRenderingMethod { Overlay = 0, ScreenSpace = 1, WorldSpace = 2 };
    using ViewTable = std::map<ViewID, platform::Ref<IUIView<ViewID>>>;

    UIViewBundle(platform::Transform* overlayRoot, platform::Transform* root3D, platform::Transform* screenSpaceRoot);

    // Loads the overlay view if needed, wires and opens its companions, opens it; nullptr when
    // its template is missing.
    IUIView<ViewID>* OpenUIView(ViewID viewId);
    // The view of that space, loaded on a miss; nullptr when it cannot be loaded.
    IUIView<ViewID>* GetUIView(ViewID viewId, UIRenderingMethod method);
    void CloseUiView(ViewID viewId);
    void CloseAllViews();

    const ViewTable& LoadedOverlayViews() const { return mOverlay; }
    const ViewTable& LoadedScreenSpaceView() const { return mScreenSpace; }
    const ViewTable& LoadedWorldSpaceViews() const { return mWorldSpace; }

    static std::string TemplatePath(ViewID viewId, UIRenderingMethod method);

private:
    IUIView<ViewID>* LoadView(ViewID viewId, UIRenderingMethod method);
    ViewTable* GetCorrectDictonary(UIRenderingMethod method);
    platform::Transform* ParentFor(UIRenderingMethod method) const;
    // The entry of a table, dropping one whose view object is gone.
    static IUIView<ViewID>* Entry(ViewTable& table, ViewID viewId);
    void HideUIViews(ViewID viewId);
    void UnloadUiView(ViewID viewId);

    platform::Ref<platform::Transform> UIRoot_OverlayUI;
    platform::Ref<platform::Transform> UIRoot_3DUI;
    platform::Ref<platform::Transform> UIRoot_ScreenSpace;
    ViewTable mOverlay;
    ViewTable mWorldSpace;
    ViewTable mScreenSpace;
};
