// IUIScreen<T, V>: one full panel of a view, with screen id type T inside a view of id type V.
// The IEnu forms are timed routines that do the same and end a frame later; start them on a
// component (StartRoutine).
#pragma once

#include "platform/core/Routine.h"
#include "ui/IUIView.h"

template <class T, class V>
class IUIScreen {
public:
    virtual ~IUIScreen() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual platform::Routine ShowIEnu() = 0;
    virtual platform::Routine HideIEnu() = 0;
    virtual T GetScreenId() const = 0;
    virtual void Construct(IUIView<V>* viewBaseContainer) = 0;
};
