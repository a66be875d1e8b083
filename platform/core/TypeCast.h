// FastCast<T>(p): dynamic_cast<T*>(p) for the lookups made every frame (GetComponent and the
// widget readers). A dynamic_cast compares type names along the class hierarchy; the answer
// depends only on the object's dynamic type, so each thread keeps, per target class, the offset
// of the T inside each dynamic type it has met (or that there is none).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace platform {

namespace detail {
inline constexpr std::ptrdiff_t cNoCast = PTRDIFF_MIN;

// Open addressing keyed by the type_info's address; grows to stay at most half full.
class CastTable {
public:
    // The offset kept for the type, or nullptr when the type was not met yet.
    const std::ptrdiff_t* Find(const std::type_info* type) const {
        if (mSlots.empty()) return nullptr;
        for (std::size_t i = Slot(type);; i = (i + 1) & (mSlots.size() - 1)) {
            if (mSlots[i].type == type) return &mSlots[i].offset;
            if (!mSlots[i].type) return nullptr;
        }
    }
    void Add(const std::type_info* type, std::ptrdiff_t offset) {
        if (2 * (mUsed + 1) > mSlots.size()) Grow();
        std::size_t i = Slot(type);
        while (mSlots[i].type) i = (i + 1) & (mSlots.size() - 1);
        mSlots[i] = {type, offset};
        ++mUsed;
    }

private:
    struct Entry {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;  // from the most derived object to its T; cNoCast when not a T
    };
    std::size_t Slot(const std::type_info* type) const {
        return (reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull >> 32) & (mSlots.size() - 1);
    }
    void Grow() {
        std::vector<Entry> old = std::move(mSlots);
        mSlots.assign(old.empty() ? 64 : 2 * old.size(), Entry{});
        mUsed = 0;
        for (const Entry& e : old)
            if (e.type) Add(e.type, e.offset);
    }
    std::vector<Entry> mSlots;
    std::size_t mUsed = 0;
};
}  // namespace detail

template <class T, class From>
T* FastCast(From* p) {
    static_assert(std::is_polymorphic_v<From>);
    if (!p) return nullptr;
    if constexpr (std::is_base_of_v<std::remove_cv_t<T>, std::remove_cv_t<From>>) {
        return p;
    } else {
        using Byte = std::conditional_t<std::is_const_v<From>, const char, char>;
        using Whole = std::conditional_t<std::is_const_v<From>, const void, void>;
        thread_local detail::CastTable table;
        const std::type_info* type = &typeid(*p);
        Byte* whole = static_cast<Byte*>(dynamic_cast<Whole*>(p));
        if (const std::ptrdiff_t* offset = table.Find(type))
            return *offset == detail::cNoCast ? nullptr : reinterpret_cast<T*>(whole + *offset);
        T* t = dynamic_cast<T*>(p);
        table.Add(type, t ? reinterpret_cast<Byte*>(t) - whole : detail::cNoCast);
        return t;
    }
}

}  // namespace platform
