// UI-callable methods: the handlers content may bind a button to by name. A component class
// declares them once, beside its fields, and registers as usual:
//     template <class M>
//     static void UiMethods(M& m) {
//         m("OnClickAccept", &MyScreen::OnClickAccept);        // void()
//         m("OnClickButton", &MyScreen::OnClickButton);        // void(const std::string& argument)
//     }
// A class inheriting handlers from a base lists them with Base::UiMethods(m). The loader refuses
// a binding naming a method no component of its target declares; a tap calls it by name.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace platform {

class GameObject;

struct UiMethod {
    std::string name;
    std::function<void(Component&, std::string_view argument)> call;
};

template <class T>
class UiMethodList {
public:
    template <class C>
    void operator()(const char* name, void (C::*method)()) {
        mMethods.push_back({name, [method](Component& c, std::string_view) { (static_cast<T&>(c).*method)(); }});
    }
    template <class C>
    void operator()(const char* name, void (C::*method)(const std::string&)) {
        mMethods.push_back({name, [method](Component& c, std::string_view argument) {
                                (static_cast<T&>(c).*method)(std::string(argument));
                            }});
    }
    std::vector<UiMethod> Take() { return std::move(mMethods); }

private:
    std::vector<UiMethod> mMethods;
};

template <class T>
concept HasUiMethods = requires(UiMethodList<T>& m) { T::UiMethods(m); };

template <class T>
std::vector<UiMethod> UiMethodsOf() {
    if constexpr (HasUiMethods<T>) {
        UiMethodList<T> list;
        T::UiMethods(list);
        return list.Take();
    } else {
        return {};
    }
}

// The declared method of this component's class with that name, or nullptr.
const UiMethod* FindUiMethod(const Component& component, std::string_view name);
// Whether some component of the object declares the method.
bool HasUiMethod(const GameObject& object, std::string_view name);

}  // namespace platform
