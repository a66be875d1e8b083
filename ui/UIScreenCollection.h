// UIScreenCollection<T, V>: the screens of one view by id, the current id, and the history of
// the two latest current ids (newest first). Built once, when the view is constructed:
// screen slots create their screens, every screen below the view is gathered (inactive ones
// too), hidden and handed the view, then each slot applies its hide-at-construction flag.
// Two screens with the same id leave the table empty, after one error naming both: the view
// then has no screens.
#pragma once

#include <map>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "ui/DuplicateIdError.h"
#include "ui/IUIScreen.h"
#include "ui/UIScreenSlot.h"
#include "util/MaxStack.h"

template <class T, class V>
class UIScreenCollection {
public:
    UIScreenCollection(platform::GameObject& viewObject, T defaultScreen) : mHistory(2) {
        SetCurrentActive(defaultScreen);
        IUIView<V>* view = viewObject.GetComponent<IUIView<V>>();
        auto slots = viewObject.GetComponentsInChildren<UIScreenSlot>(true);
        for (UIScreenSlot* slot : slots) slot->LoadScreenOnRuntime();
        bool duplicate = false;
        for (IUIScreen<T, V>* screen : viewObject.GetComponentsInChildren<IUIScreen<T, V>>(true)) {
            auto [it, added] = mScreens.emplace(screen->GetScreenId(), platform::Ref<IUIScreen<T, V>>(screen));
            if (!added) LogDuplicateUiId("screens", it->first, it->second.get(), screen);
            duplicate = duplicate || !added;
        }
        if (duplicate) mScreens.clear();
        for (auto& [id, screen] : mScreens) {
            if (!screen) continue;
            screen->Hide();
            if (screen) screen->Construct(view);
        }
        for (UIScreenSlot* slot : viewObject.GetComponentsInChildren<UIScreenSlot>(true)) slot->ApplyHideOnConstruction();
    }

    void SetCurrentActive(T id) {
        mHistory.Push(id);
        mCurrent = id;
    }
    IUIScreen<T, V>* GetCurrentActive() const { return GetScreen(mCurrent); }
    IUIScreen<T, V>* GetScreen(T id) const {
        auto it = mScreens.find(id);
        return it == mScreens.end() ? nullptr : it->second.get();
    }
    T CurrentId() const { return mCurrent; }
    const MaxStack<T>& ActiveScreenHistory() const { return mHistory; }
    size_t Count() const { return mScreens.size(); }

private:
    MaxStack<T> mHistory;
    std::map<T, platform::Ref<IUIScreen<T, V>>> mScreens;
    T mCurrent{};
};
