// IOvelayview<T> (beside IUIView<T> on the same component): an overlay view that may have companion views in screen space and in world
// space, wired by the view bundle when it opens the overlay view.
#pragma once

#include "ui/IUIView.h"

template <class T>
class IOvelayview {
public:
    virtual ~IOvelayview() = default;
    virtual bool HaveScreenSpaceView() const = 0;
    virtual bool HaveWordSpaceView() const = 0;
    virtual IUIView<T>* WorldSpaceViewReference() const = 0;
    virtual void SetWorldSpaceViewReference(IUIView<T>* view) = 0;
    virtual IUIView<T>* ScreenSpaceViewReference() const = 0;
    virtual void SetScreenSpaceViewReference(IUIView<T>* view) = 0;
    // After the companions are open.
    virtual void OnFinishLoadAllSecondaryViews() = 0;
};

// A companion view, pointing back at the overlay view that owns it.
template <class T>
class ISecondryview {
public:
    virtual ~ISecondryview() = default;
    virtual IOvelayview<T>* Overlay() const = 0;
    virtual void SetOverlay(IOvelayview<T>* overlay) = 0;
};
