// The managers' contracts: the Director's (views by ViewID in three rendering spaces) and the
// VR device's (one active view at a time).
#pragma once

#include <map>

#include "platform/core/Object.h"
#include "ui/IUIView.h"

template <class T>
class ITelvoUIManager {
public:
    using ViewTable = std::map<T, platform::Ref<IUIView<T>>>;
    virtual ~ITelvoUIManager() = default;
    virtual void OpenUIView(T viewId) = 0;
    virtual void CloseUiView(T viewId) = 0;
    virtual void CloseAllViews() = 0;
    virtual void ShowUiView(T viewId) = 0;
    virtual void HideUIView(T viewId) = 0;
    virtual const ViewTable& LoadedUIViews() const = 0;
    virtual const ViewTable& LoadedScreenSpaceUIViews() const = 0;
    virtual const ViewTable& LoadedWorldSpaceUIViews() const = 0;
    virtual IUIView<T>* ActiveOverlayView() const = 0;
};

template <class T>
class ITelvoUIManagerVR {
public:
    virtual ~ITelvoUIManagerVR() = default;
    virtual void OpenUIView(T viewId) = 0;
    virtual void CloseActiveView() = 0;
    virtual bool HaveViewActive() const = 0;
    virtual IUIView<T>* ActiveView() const = 0;
};
