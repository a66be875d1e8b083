// The type registry: every component and record class that content files may name registers
// here once, with its type name and its Fields() declaration. The loader, tools and tests all
// read a class's fields through that one declaration.
//   CABIN_REGISTER_COMPONENT(StateMachine);            // in StateMachine.cpp
//   CABIN_REGISTER_COMPONENT_AS(platform::Light, "Light");
//   CABIN_REGISTER_ASSET(EnvironmentData);
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Resources.h"
#include "platform/ui/UiMethods.h"

namespace platform {

class FieldReader;
class FieldLister;

struct ComponentType {
    std::string name;
    std::type_index type;
    std::unique_ptr<Component> (*make)();
    uint8_t callbacks;
    void (*read)(Component&, FieldReader&);
    void (*list)(Component&, FieldLister&);
    std::vector<UiMethod> uiMethods;  // what content may bind a button to
};

struct AssetType {
    std::string name;
    std::type_index type;
    std::shared_ptr<Asset> (*make)();
    void (*read)(Asset&, FieldReader&);
    void (*list)(Asset&, FieldLister&);
};

class TypeRegistry {
public:
    template <class T>
    static bool RegisterComponent(const char* name) {
        Add(ComponentType{name, typeid(T), [] { return std::unique_ptr<Component>(std::make_unique<T>()); },
                          ComponentCallbacksOf<T>(),
                          [](Component& c, FieldReader& r) { static_cast<T&>(c).Fields(r); },
                          [](Component& c, FieldLister& l) { static_cast<T&>(c).Fields(l); },
                          UiMethodsOf<T>()});
        return true;
    }
    template <class T>
    static bool RegisterAsset(const char* name) {
        Add(AssetType{name, typeid(T), [] { return std::shared_ptr<Asset>(std::make_shared<T>()); },
                      [](Asset& a, FieldReader& r) { static_cast<T&>(a).Fields(r); },
                      [](Asset& a, FieldLister& l) { static_cast<T&>(a).Fields(l); }});
        return true;
    }

    static const ComponentType* FindComponent(std::string_view name);
    static const AssetType* FindAsset(std::string_view name);
    // The registration of exactly this class; nullptr when unregistered.
    static const ComponentType* FindComponent(const std::type_info& type);
    // Registered name of a component or asset class; nullptr when unregistered.
    static const char* NameOf(const std::type_info& type);
    static std::vector<std::string> ComponentNames();
    static std::vector<std::string> AssetNames();

private:
    static void Add(ComponentType type);
    static void Add(AssetType type);
};

}  // namespace platform

#define CABIN_REGISTRY_CAT2(a, b) a##b
#define CABIN_REGISTRY_CAT(a, b) CABIN_REGISTRY_CAT2(a, b)
#define CABIN_REGISTER_COMPONENT_AS(T, NAME)                                             \
    namespace {                                                                          \
    [[maybe_unused]] const bool CABIN_REGISTRY_CAT(cabinRegistered_, __COUNTER__) =      \
        ::platform::TypeRegistry::RegisterComponent<T>(NAME);                            \
    }
#define CABIN_REGISTER_COMPONENT(T) CABIN_REGISTER_COMPONENT_AS(T, #T)
#define CABIN_REGISTER_ASSET_AS(T, NAME)                                                 \
    namespace {                                                                          \
    [[maybe_unused]] const bool CABIN_REGISTRY_CAT(cabinRegistered_, __COUNTER__) =      \
        ::platform::TypeRegistry::RegisterAsset<T>(NAME);                                \
    }
#define CABIN_REGISTER_ASSET(T) CABIN_REGISTER_ASSET_AS(T, #T)

// Registration instantiates each class's Fields() with the reader and the lister.
#include "platform/content/FieldLister.h"
#include "platform/content/FieldReader.h"
