// IUIScreenHolder<S, V>: a view's screens by id. Getters yield nullptr for an id the view lacks.
#pragma once

#include "ui/IUIScreen.h"

template <class S, class V>
class IUIScreenHolder {
public:
    virtual ~IUIScreenHolder() = default;
    virtual IUIScreen<S, V>* GetScreen(S screenId) const = 0;
    virtual void ShowScreen(S screenId) = 0;
    virtual IUIScreen<S, V>* GetActiveScreen() const = 0;
};
