// FastCast<T>(p): dynamic_cast<T*>(p) for the lookups made every frame (GetComponent and the
// widget readers). A dynamic_cast compares type names along the class hierarchy; the answer
// depends only on the object's dynamic type, so each thread keeps, per target class, the offset
// of the T inside each dynamic type it has met (or that there is none).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace platform {

namespace detail {
struct CastEntry {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;  // from the most derived object to its T; cNoCast when not a T
};
inline constexpr std::ptrdiff_t cNoCast = PTRDIFF_MIN;
inline constexpr std::size_t cCastSlots = 32;  // a power of two

inline std::size_t CastSlot(const std::type_info* type) {
    return (reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull >> 40) & (cCastSlots - 1);
}
}  // namespace detail

template <class T, class From>
T* FastCast(From* p) {
    static_assert(std::is_polymorphic_v<From>);
    if (!p) return nullptr;
    if constexpr (std::is_base_of_v<std::remove_cv_t<T>, std::remove_cv_t<From>>) {
        return p;
    } else {
        using Byte = std::conditional_t<std::is_const_v<From>, const char, char>;
        thread_local detail::CastEntry table[detail::cCastSlots];
        const std::type_info* type = &typeid(*p);
        detail::CastEntry& e = table[detail::CastSlot(type)];
        Byte* whole = static_cast<Byte*>(dynamic_cast<std::conditional_t<std::is_const_v<From>, const void*, void*>>(p));
        if (e.type != type) {
            T* t = dynamic_cast<T*>(p);
            e.type = type;
            e.offset = t ? reinterpret_cast<Byte*>(t) - whole : detail::cNoCast;
            return t;
        }
        return e.offset == detail::cNoCast ? nullptr : reinterpret_cast<T*>(whole + e.offset);
    }
}

}  // namespace platform
