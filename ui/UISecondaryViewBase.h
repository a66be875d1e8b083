// UISecondaryViewBase<T, S>: a companion view (screen space or world space) of an overlay view.
#pragma once

#include "ui/IOvelayview.h"
#include "ui/UIViewBase.h"

template <class T, class S>
class UISecondaryViewBase : public UIViewBase<T, S>, public ISecondryview<T> {
public:
    IOvelayview<T>* Overlay() const override { return mOverlay.get(); }
    void SetOverlay(IOvelayview<T>* overlay) override { mOverlay.Reset(overlay); }

private:
    platform::Ref<IOvelayview<T>> mOverlay;
};
