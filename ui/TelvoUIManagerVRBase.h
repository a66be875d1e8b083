// TelvoUIManagerVRBase<T>: the VR device's views. It keeps exactly one active view: every
// OpenUIView loads a new instance from _ViewsPath + the id's name under _Root, even when that
// view is already open (callers check HaveViewActive() or CloseActiveView() first). The root
// is emptied at creation, so nothing placed under it in the scene survives.
#pragma once

#include <map>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Resources.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "services/TelvoSingleton.h"
#include "ui/FontManager.h"
#include "ui/ITelvoUIManager.h"

template <class T>
class TelvoUIManagerVRBase : public TelvoSingleton<TelvoUIManagerVRBase<T>>, public ITelvoUIManagerVR<T> {
public:
    platform::Ref<platform::GameObject> _Root;
    std::string _ViewsPath;
    // Part of the contract; this manager keeps only the active view and leaves it empty.
    std::map<T, platform::Ref<IUIView<T>>> LoadedUIViews;

    template <class V>
    void Fields(V& v) {
        TelvoSingleton<TelvoUIManagerVRBase<T>>::Fields(v);
        v("_Root", _Root);
        v("_ViewsPath", _ViewsPath);
    }

    void Awake() override {
        TelvoSingleton<TelvoUIManagerVRBase<T>>::Awake();
        if (!_Root) return;
        platform::Transform& root = _Root->transform();
        for (int i = 0; i < root.childCount(); ++i) platform::Object::Destroy(&root.GetChild(i)->gameObject());
    }

    void OpenUIView(T viewId) override {
        const std::string path = _ViewsPath + platform::EnumName(viewId);
        platform::Resources& resources = this->runtime().GetResources();
        auto prefab = resources.template Load<platform::Prefab>(path);
        platform::GameObject* created =
            prefab ? resources.Instantiate(*prefab, _Root ? &_Root->transform() : nullptr) : nullptr;
        if (!created) {
            platform::Log::Error("UI Path: [" + path + "] does not exist!");
            return;
        }
        FontManager::FollowTexts(*created);
        IUIView<T>* view = created->GetComponent<IUIView<T>>();
        if (!view) return;  // assertion only: the active view stays as it was
        view->Construct();
        mActiveView.Reset(view);
        view->OpenUiView();
    }

    void CloseActiveView() override {
        IUIView<T>* view = mActiveView.get();
        if (!view) return;
        view->HideUiView();
        view->DestroyView();
        mActiveView.Reset();
    }

    bool HaveViewActive() const override { return static_cast<bool>(mActiveView); }
    IUIView<T>* ActiveView() const override { return mActiveView.get(); }
    template <class View>
    View* ActiveViewAs() const {
        return dynamic_cast<View*>(mActiveView.get());
    }

private:
    platform::Ref<IUIView<T>> mActiveView;
};
