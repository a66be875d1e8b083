// UIWidgetCollection<W, V>: the widgets below one object by id. Built once: widget slots create
// their widgets, every widget below (inactive ones too) is gathered and handed the view that
// holds the object, then each slot applies its hide-at-construction flag. Duplicate ids make
// the build fail: the table stays empty.
#pragma once

#include <map>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "ui/DuplicateIdError.h"
#include "ui/IUIWidget.h"
#include "ui/WidgetSlot.h"

template <class W, class V>
class UIWidgetCollection {
public:
    explicit UIWidgetCollection(platform::GameObject& root) : mRoot(&root) {
        IUIView<V>* view = root.GetComponentInParent<IUIView<V>>();
        auto slots = root.GetComponentsInChildren<WidgetSlot>(true);
        for (WidgetSlot* slot : slots) slot->LoadWidgetOnRuntime();
        bool duplicate = false;
        for (IUIWidget<W, V>* widget : root.GetComponentsInChildren<IUIWidget<W, V>>(true)) {
            auto [it, added] = mWidgets.emplace(widget->GetUIWidgetId(), platform::Ref<IUIWidget<W, V>>(widget));
            if (!added) LogDuplicateUiId("widgets", it->first, it->second.get(), widget);
            duplicate = duplicate || !added;
        }
        if (duplicate) mWidgets.clear();
        for (auto& [id, widget] : mWidgets)
            if (widget) widget->SetViewContainer(view);
        for (WidgetSlot* slot : root.GetComponentsInChildren<WidgetSlot>(true)) slot->ApplyHideOnConstruction();
    }

    IUIWidget<W, V>* GetWidget(W id) const {
        auto it = mWidgets.find(id);
        return it == mWidgets.end() ? nullptr : it->second.get();
    }
    platform::GameObject* Root() const { return mRoot.get(); }
    size_t Count() const { return mWidgets.size(); }

private:
    std::map<W, platform::Ref<IUIWidget<W, V>>> mWidgets;
    platform::Ref<platform::GameObject> mRoot;
};
