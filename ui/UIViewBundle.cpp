/*
 * Loads views from their prefab templates on demand and keeps a reference to each per rendering
 * space, so later requests reuse the same object. Opening works outward from the overlay view: it
 * is found or loaded, asked which companions it has, linked with them, and then they are all
 * opened together. Closing hides a view in its three spaces, then destroys and forgets it. Lookups
 * by id go through Entry, so a view destroyed elsewhere counts as not loaded.
 */
#include "ui/UIViewBundle.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "ui/FontManager.h"
#include "ui/IOvelayview.h"

UIViewBundle::UIViewBundle(platform::Transform* overlayRoot, platform::Transform* root3D,
                           platform::Transform* screenSpaceRoot)
    : UIRoot_OverlayUI(overlayRoot), UIRoot_3DUI(root3D), UIRoot_ScreenSpace(screenSpaceRoot) {}

// ViewID::DirectorView in world space gives "Prefabs/UI/DirectorViewUI-WorldSpace"; the overlay
// template carries no suffix.
std::string UIViewBundle::TemplatePath(ViewID viewId, UIRenderingMethod method) {
    const std::string overlay = "Prefabs/UI/" + platform::EnumName(viewId) + "UI";
    switch (method) {
        case UIRenderingMethod::Overlay: return overlay;
        case UIRenderingMethod::ScreenSpace: return overlay + "-" + "ScreenSpace";
        case UIRenderingMethod::WorldSpace: return overlay + "-" + "WorldSpace";
    }
    // Reached only for a value outside the enum, which gets the overlay path.
    return overlay;
}

UIViewBundle::ViewTable* UIViewBundle::GetCorrectDictonary(UIRenderingMethod method) {
    switch (method) {
        case UIRenderingMethod::Overlay: return &mOverlay;
        case UIRenderingMethod::ScreenSpace: return &mScreenSpace;
        case UIRenderingMethod::WorldSpace: return &mWorldSpace;
    }
    platform::Log::Error("Undefined Switch Branch at GetCorrectDictonary() !");
    return nullptr;
}

platform::Transform* UIViewBundle::ParentFor(UIRenderingMethod method) const {
    switch (method) {
        case UIRenderingMethod::Overlay: return UIRoot_OverlayUI.get();
        case UIRenderingMethod::ScreenSpace: return UIRoot_ScreenSpace.get();
        case UIRenderingMethod::WorldSpace: return UIRoot_3DUI.get();
    }
    return nullptr;
}

IUIView<ViewID>* UIViewBundle::Entry(ViewTable& table, ViewID viewId) {
    auto it = table.find(viewId);
    if (it == table.end()) return nullptr;
    if (!it->second) {  // destroyed from outside: load it afresh next time
        table.erase(it);
        return nullptr;
    }
    return it->second.get();
}

IUIView<ViewID>* UIViewBundle::LoadView(ViewID viewId, UIRenderingMethod method) {
    ViewTable* table = GetCorrectDictonary(method);
    if (!table) return nullptr;
    const std::string path = TemplatePath(viewId, method);
    platform::Runtime& rt = *platform::Runtime::Current();
    auto prefab = rt.GetResources().Load<platform::Prefab>(path);
    platform::GameObject* created = prefab ? rt.GetResources().Instantiate(*prefab, ParentFor(method)) : nullptr;
    if (!created) {
        platform::Log::Error("UI Path: [" + TemplatePath(viewId, UIRenderingMethod::Overlay) + "] does not exist!");
        return nullptr;
    }
    FontManager::FollowTexts(*created);
    // Assertion only: a template without a view stays in the scene, unrecorded.
    auto* view = created->GetComponent<IUIView<ViewID>>();
    if (!view) return nullptr;
    (*table)[viewId] = platform::Ref<IUIView<ViewID>>(view);
    // Runs after the entry is recorded, so a request for the same view during construction finds
    // this one instead of loading a second. A view built on UIViewBase also hides itself here and
    // stays hidden until opened.
    view->Construct();
    return view;
}

IUIView<ViewID>* UIViewBundle::GetUIView(ViewID viewId, UIRenderingMethod method) {
    ViewTable* table = GetCorrectDictonary(method);
    if (!table) return nullptr;
    if (auto* view = Entry(*table, viewId)) return view;
    return LoadView(viewId, method);
}

IUIView<ViewID>* UIViewBundle::OpenUIView(ViewID viewId) {
    IUIView<ViewID>* view = Entry(mOverlay, viewId);
    if (!view) view = LoadView(viewId, UIRenderingMethod::Overlay);
    if (!view) return nullptr;

    // References rather than raw pointers, because opening one view runs code that may destroy
    // another; they are tested again before each use below.
    platform::Ref<IUIView<ViewID>> keep(view);
    std::vector<platform::Ref<IUIView<ViewID>>> toOpen{keep};
    // Null for a view that takes no companions. Both wire calls below are then skipped, so the
    // lambda can use overlay unchecked.
    auto* overlay = dynamic_cast<IOvelayview<ViewID>*>(view);
    auto wire = [&](UIRenderingMethod method, void (IOvelayview<ViewID>::*setRef)(IUIView<ViewID>*)) {
        IUIView<ViewID>* companion = GetUIView(viewId, method);
        if (!companion) return;  // the overlay view opens without it
        // The link runs both ways: the companion learns its overlay view, and the overlay view
        // receives the companion.
        if (auto* secondary = dynamic_cast<ISecondryview<ViewID>*>(companion)) secondary->SetOverlay(overlay);
        (overlay->*setRef)(companion);
        toOpen.emplace_back(companion);
    };
    if (overlay && overlay->HaveScreenSpaceView())
        wire(UIRenderingMethod::ScreenSpace, &IOvelayview<ViewID>::SetScreenSpaceViewReference);
    if (overlay && overlay->HaveWordSpaceView())
        wire(UIRenderingMethod::WorldSpace, &IOvelayview<ViewID>::SetWorldSpaceViewReference);
    // Opens the overlay first, then screen space, then world space. Wiring is finished by now, so
    // a view can reach its counterpart while it opens.
    for (auto& v : toOpen)
        if (v) v->OpenUiView();
    // overlay points into the same object as keep, so this test also covers the call below.
    if (!keep) return nullptr;
    if (overlay) overlay->OnFinishLoadAllSecondaryViews();
    return keep.get();
}

void UIViewBundle::HideUIViews(ViewID viewId) {
    for (ViewTable* table : {&mOverlay, &mWorldSpace, &mScreenSpace})
        if (auto* view = Entry(*table, viewId)) view->HideUiView();
}

void UIViewBundle::UnloadUiView(ViewID viewId) {
    for (ViewTable* table : {&mOverlay, &mWorldSpace, &mScreenSpace}) {
        if (auto* view = Entry(*table, viewId)) view->DestroyView();
        // Needs no check: erasing an id that is absent, or that Entry has just dropped, does
        // nothing.
        table->erase(viewId);
    }
}

void UIViewBundle::CloseUiView(ViewID viewId) {
    HideUIViews(viewId);
    UnloadUiView(viewId);
}

void UIViewBundle::CloseAllViews() {
    // The ids are copied first because CloseUiView erases from mOverlay, which would invalidate
    // the iterator of a loop running over it.
    std::vector<ViewID> ids;
    for (auto& [id, _] : mOverlay) ids.push_back(id);
    for (ViewID id : ids) CloseUiView(id);
}
