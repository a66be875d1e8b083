// FieldLister: walks a class's Fields() declaration and writes down each field's name, the form
// a content file gives it in, and its default, for `cabin check --fields TYPE`.
#pragma once

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/EnumNames.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Resources.h"
#include "platform/core/Transform.h"

namespace platform {

// Rows lie in one flat list, and only their order and depth tell which nested field belongs to
// which parent, so sorting or filtering the list loses that link.
struct FieldInfo {
    std::string name;
    std::string form;      // "integer", "one of Calm, Scared", "list of number"
    std::string fallback;  // the default, as a content file would write it
    int depth = 0;         // fields of a nested object come after it, one level deeper
};

// Acts as the visitor V of a class's Fields(V& v), so it has to accept the same calls as
// FieldReader. Rows pile up in mFields over successive calls; nothing here clears them.
class FieldLister {
public:
    template <class T>
    void operator()(const char* name, T& value) {
        // The row goes in before Describe runs, so a parent stands ahead of its nested fields. It
        // is found again by index, not by reference, because describing a nested object pushes
        // onto the same vector and may move its storage. An object "lock" with fields "code" and
        // "open" gives rows at depth 0, 1, 1.
        const size_t at = mFields.size();
        mFields.push_back({name, {}, {}, mDepth});
        std::string form, fallback;
        Describe(value, form, fallback);
        mFields[at].form = std::move(form);
        mFields[at].fallback = std::move(fallback);
    }
    // A field with a check: listed as any other.
    template <class T, class Check>
    void operator()(const char* name, T& value, Check) {
        (*this)(name, value);
    }
    const std::vector<FieldInfo>& fields() const { return mFields; }

private:
    template <class T>
    struct IsVector : std::false_type {};
    template <class T, class A>
    struct IsVector<std::vector<T, A>> : std::true_type {};
    template <class T>
    struct IsRef : std::false_type {};
    template <class T>
    struct IsRef<Ref<T>> : std::true_type {
        using target = T;
    };
    template <class T>
    struct IsSharedPtr : std::false_type {};
    template <class T>
    struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

    // %g keeps six significant digits and drops trailing zeros: 0.1f prints as 0.1 although it
    // widens to 0.10000000149, while 1234567 prints as 1.23457e+06.
    static std::string Number(double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", v);
        return text;
    }
    // Reads n floats lying next to each other, so a caller passing &value.x relies on x, y, z
    // being adjacent members. The values 0, 1.5, 0 give "[0, 1.5, 0]".
    static std::string Numbers(const float* v, int n) {
        std::string out = "[";
        for (int i = 0; i < n; ++i) out += (i ? ", " : "") + Number(v[i]);
        return out + "]";
    }

    template <class T>
    void Describe(T& value, std::string& form, std::string& fallback) {
        // bool is tested ahead of the integral branch because std::is_integral_v<bool> is true;
        // the other way round it would be listed as an integer.
        if constexpr (std::is_same_v<T, bool>) {
            form = "true or false";
            fallback = value ? "true" : "false";
        } else if constexpr (std::is_integral_v<T>) {
            form = "integer";
            fallback = std::to_string(value);
        } else if constexpr (std::is_floating_point_v<T>) {
            form = "number";
            fallback = Number(value);
        } else if constexpr (std::is_same_v<T, std::string>) {
            form = "text";
            fallback = "\"" + value + "\"";
        } else if constexpr (std::is_enum_v<T>) {
            if constexpr (HasEnumNames<T>) {
                form = "one of ";
                bool first = true;
                for (const auto& [v, name] : EnumNameTable<T>::values) {
                    form += (first ? "" : ", ") + std::string(name);
                    first = false;
                }
            } else {
                form = "value number";
            }
            fallback = "\"" + EnumName(value) + "\"";
        } else if constexpr (std::is_same_v<T, Vec2>) {
            form = "[x, y]";
            fallback = Numbers(&value.x, 2);
        } else if constexpr (std::is_same_v<T, Vec3>) {
            form = "[x, y, z]";
            fallback = Numbers(&value.x, 3);
        } else if constexpr (std::is_same_v<T, Vec4>) {
            form = "[x, y, z, w]";
            fallback = Numbers(&value.x, 4);
        } else if constexpr (std::is_same_v<T, Quat>) {
            form = "rotation [x, y, z] in degrees";
            // Converted back to Euler angles so that the default has the three-number form a file
            // uses, not the four quaternion components.
            const Vec3 euler = Math::ToEuler(value);
            fallback = Numbers(&euler.x, 3);
        } else if constexpr (std::is_same_v<T, Color>) {
            form = "colour [r, g, b] or [r, g, b, a]";
            const float c[4] = {value.r, value.g, value.b, value.a};
            fallback = Numbers(c, 4);
        } else if constexpr (IsVector<T>::value) {
            // A throwaway element is described, so the form is known even when the list is empty.
            // If the element is a struct, this also appends its fields one level deeper. The
            // default shows only a count: three entries print as "[3 items]".
            typename T::value_type element{};
            std::string elementForm, elementFallback;
            Describe(element, elementForm, elementFallback);
            form = "list of " + elementForm;
            fallback = value.empty() ? "[]" : "[" + std::to_string(value.size()) + " items]";
        } else if constexpr (IsRef<T>::value) {
            using Target = typename IsRef<T>::target;
            if constexpr (std::is_same_v<Target, GameObject>) form = "{\"ref\": \"path/of/object\"}";
            else if constexpr (std::is_same_v<Target, Transform>) form = "{\"ref\": \"path/of/object\"}";
            else form = "{\"ref\": \"path/of/object\"} with a " + TypeName(typeid(Target));
            fallback = "null";
        } else if constexpr (IsSharedPtr<T>::value) {
            using Element = typename T::element_type;
            form = "{\"asset\": \"Data/...\"} of " + TypeName(typeid(Element));
            if constexpr (std::is_base_of_v<Asset, Element>) {
                fallback = value ? "{\"asset\": \"" + value->assetPath() + "\"}" : "null";
            } else {
                // A node graph: given inline, or as an asset of its own.
                form += ", or the graph's object inline";
                fallback = value ? "{...}" : "null";
            }
        } else {
            form = "object (fields below)";
            fallback = "{}";
            // The depth is raised only around the nested call, so the parent's next field returns
            // to the parent's level. Whatever type reaches this branch must have Fields(), or the
            // code does not compile.
            ++mDepth;
            value.Fields(*this);
            --mDepth;
        }
    }

    static std::string TypeName(const std::type_info& type);

    std::vector<FieldInfo> mFields;
    int mDepth = 0;
};

}  // namespace platform
