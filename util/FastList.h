// FastList<T>: a growable array list for per-frame code that must not allocate. The backing
// `array` and the used count `size` are public; slots from `size` on are free (and cleared
// on removal, so they hold no stale values). Indexing is not checked against `size`.
// RemoveFast/RemoveAtFast fill the hole with the last entry and so do not keep order.
// T must be default-constructible and copyable.
#pragma once

#include <algorithm>
#include <cassert>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

template <class T>
class FastList {
public:
    std::vector<T> array;  // array.size() is the number of slots
    int size = 0;

    FastList() = default;
    explicit FastList(int initialSize) {
        if (initialSize > 0) array.resize(static_cast<size_t>(initialSize));
    }

    int Count() const { return size; }

    T& operator[](int i) {
        assert(i >= 0 && static_cast<size_t>(i) < array.size());
        return array[static_cast<size_t>(i)];
    }
    const T& operator[](int i) const {
        assert(i >= 0 && static_cast<size_t>(i) < array.size());
        return array[static_cast<size_t>(i)];
    }

    void Add(T item) {
        if (IsFull()) Grow();
        array[static_cast<size_t>(size++)] = std::move(item);
    }

    void AddUnique(T item) {
        if (IsFull()) Grow();
        if (!Contains(item)) array[static_cast<size_t>(size++)] = std::move(item);
    }

    template <class Range>
    void AddRange(const Range& items) {
        for (const auto& item : items) Add(item);
    }

    // At or past the end (or a negative index) it adds.
    void Insert(int index, T item) {
        if (IsFull()) Grow();
        if (index < 0 || index >= size) {
            Add(std::move(item));
            return;
        }
        for (int i = size; i > index; --i) Slot(i) = std::move(Slot(i - 1));
        Slot(index) = std::move(item);
        ++size;
    }

    bool Remove(const T& item) {
        int index = IndexOf(item);
        if (index < 0) return false;
        RemoveAt(index);
        return true;
    }

    void RemoveAt(int index) {
        if (index < 0 || index >= size) return;
        for (int i = index; i < size - 1; ++i) Slot(i) = std::move(Slot(i + 1));
        Slot(--size) = T{};
    }

    bool RemoveFast(const T& item) {
        int index = IndexOf(item);
        if (index < 0) return false;
        RemoveAtFast(index);
        return true;
    }

    void RemoveAtFast(int index) {
        if (index < 0 || index >= size) return;
        --size;
        if (index != size) Slot(index) = std::move(Slot(size));
        Slot(size) = T{};
    }

    bool Contains(const T& item) const { return IndexOf(item) >= 0; }

    int IndexOf(const T& item) const {
        for (int i = 0; i < size; ++i)
            if (array[static_cast<size_t>(i)] == item) return i;
        return -1;
    }

    std::optional<T> Find(const std::function<bool(const T&)>& predicate) const {
        if (!predicate) return std::nullopt;
        for (int i = 0; i < size; ++i)
            if (predicate(array[static_cast<size_t>(i)])) return array[static_cast<size_t>(i)];
        return std::nullopt;
    }

    std::optional<T> Pop() {
        if (size == 0) return std::nullopt;
        T last = std::move(Slot(size - 1));
        Slot(--size) = T{};
        return last;
    }

    // Trims the backing array to exactly `size` slots and returns it; the list keeps it.
    const std::vector<T>& ToArray() {
        array.resize(static_cast<size_t>(size));
        array.shrink_to_fit();
        return array;
    }

    // Bubble sort; compare(a, b) > 0 means a belongs after b. Each pass starts just before the
    // first exchange of the previous one, since everything earlier is already in order.
    template <class Compare>
    void Sort(Compare compare) {
        int start = 0;
        bool changed = true;
        while (changed) {
            changed = false;
            int firstSwap = -1;
            for (int i = start; i < size - 1; ++i) {
                if (compare(Slot(i), Slot(i + 1)) > 0) {
                    std::swap(Slot(i), Slot(i + 1));
                    if (firstSwap < 0) firstSwap = i;
                    changed = true;
                }
            }
            start = firstSwap > 0 ? firstSwap - 1 : 0;
        }
    }

    // Straight insertion sort; stable: an entry moves only past entries that compare greater.
    template <class Compare>
    void InsertionSort(Compare compare) {
        for (int i = 1; i < size; ++i) {
            T value = std::move(Slot(i));
            int j = i - 1;
            while (j >= 0 && compare(Slot(j), value) > 0) {
                Slot(j + 1) = std::move(Slot(j));
                --j;
            }
            Slot(j + 1) = std::move(value);
        }
    }

    // Forgets the entries but keeps the array for reuse.
    void Clear() { size = 0; }
    // Clears and drops the array.
    void Release() {
        size = 0;
        array = std::vector<T>();
    }

    T* begin() { return array.data(); }
    T* end() { return array.data() + size; }
    const T* begin() const { return array.data(); }
    const T* end() const { return array.data() + size; }

private:
    bool IsFull() const { return static_cast<size_t>(size) >= array.size(); }
    void Grow() {
        size_t length = std::max<size_t>(array.size() * 2, 32);
        std::vector<T> grown(length);
        std::move(array.begin(), array.begin() + size, grown.begin());
        array = std::move(grown);
    }
    T& Slot(int i) { return array[static_cast<size_t>(i)]; }
};
