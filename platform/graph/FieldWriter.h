// FieldWriter: the reverse of the content reader. Visited through a class's Fields()
// declaration, it writes each field as the content files spell it, in declaration order, so
// a graph can be saved, diffed, or compared with a fresh node to find what an author changed.
#pragma once

#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "platform/content/FieldReader.h"
#include "platform/core/EnumNames.h"
#include "platform/core/Math.h"
#include "platform/core/Resources.h"

namespace platform::graph {

class FieldWriter {
public:
    using json = nlohmann::ordered_json;

    template <class T>
    void operator()(const char* name, T& value) {
        mOut[name] = Write(value);
    }

    const json& result() const { return mOut; }

    template <class T>
    static json Write(const T& value) {
        if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
            return json(value);
        } else if constexpr (std::is_enum_v<T>) {
            if constexpr (HasEnumNames<T>) return json(EnumName(value));
            return json(static_cast<long long>(value));
        } else if constexpr (std::is_same_v<T, Vec2>) {
            return json::array({value.x, value.y});
        } else if constexpr (std::is_same_v<T, Vec3>) {
            return json::array({value.x, value.y, value.z});
        } else if constexpr (std::is_same_v<T, Vec4>) {
            return json::array({value.x, value.y, value.z, value.w});
        } else if constexpr (std::is_same_v<T, Quat>) {
            const Vec3 e = Math::ToEuler(value);
            return json::array({e.x, e.y, e.z});
        } else if constexpr (std::is_same_v<T, Color>) {
            return json::array({value.r, value.g, value.b, value.a});
        } else if constexpr (IsVector<T>::value) {
            json out = json::array();
            for (const auto& item : value) out.push_back(Write(item));
            return out;
        } else if constexpr (IsRef<T>::value) {
            return json();  // scene references do not belong in graphs
        } else if constexpr (IsSharedPtr<T>::value) {
            using A = typename T::element_type;
            if (!value) return json();
            if constexpr (ReadsItsOwnContent<A>) {
                return value->ToJson();
            } else {
                return json{{"asset", static_cast<const Asset&>(*value).assetPath()}};
            }
        } else if constexpr (HasFieldList<T>) {
            FieldWriter nested;
            const_cast<T&>(value).Fields(nested);
            return nested.mOut;
        } else {
            static_assert(sizeof(T) == 0, "no content writer for this field type");
        }
    }

private:
    json mOut = json::object();
};

}  // namespace platform::graph
