// Shows a view's screen and hands it back as the interface the caller wants; nothing when there
// is no view or the screen is not of that kind.
#pragma once

template <class Screen, class View, class Id>
Screen* ShowScreenAs(View* view, Id id) {
    if (!view) return nullptr;
    view->ShowScreen(id);
    return view->template GetScreenAs<Screen>(id);
}
