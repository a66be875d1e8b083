// IUIView<T>: what a manager does with a view of id type T. A view is loaded and constructed
// (hidden), opened (root shown, landing screen shown), hidden or shown, and destroyed.
#pragma once

template <class T>
class IUIView {
public:
    virtual ~IUIView() = default;
    virtual void Construct() = 0;
    virtual void OpenUiView() = 0;
    virtual void CloseUiView() = 0;
    virtual void DestroyView() = 0;
    virtual void HideUiView() = 0;
    virtual void ShowUiView() = 0;
    virtual T GetUiViewId() const = 0;
};
