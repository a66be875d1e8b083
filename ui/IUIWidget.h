// IUIWidget<T, V>: a persistent element of a view, by widget id type T in a view of id type V.
#pragma once

#include "platform/core/Routine.h"
#include "ui/IUIView.h"

template <class T, class V>
class IUIWidget {
public:
    virtual ~IUIWidget() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual platform::Routine ShowIEnu() = 0;
    virtual platform::Routine HideIEnu() = 0;
    virtual T GetUIWidgetId() const = 0;
    virtual void SetViewContainer(IUIView<V>* view) = 0;
};
