// The one error for two screens, widgets or popups of a view sharing an id: the view then uses
// none of them, so the error names the id and both objects.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

template <class Id, class A, class B>
void LogDuplicateUiId(std::string_view kinds, const Id& id, const A* kept, const B* other) {
    auto path = [](const auto* part) {
        auto* component = dynamic_cast<const platform::Component*>(part);
        return component ? component->gameObject().Path() : std::string("(not a component)");
    };
    std::string name;
    if constexpr (std::is_enum_v<Id>) name = platform::EnumName(id);
    else if constexpr (std::is_arithmetic_v<Id>) name = std::to_string(id);
    else name = "'" + std::string(id) + "'";
    platform::Log::Error("UI: two " + std::string(kinds) + " have the id " + name + ": " + path(kept) + " and " +
                         path(other) + "; the view uses none of its " + std::string(kinds));
}
