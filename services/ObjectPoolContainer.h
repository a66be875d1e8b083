// ObjectPoolContainer<T>: one slot of an ObjectPool — the pooled item and whether it is
// handed out. Only Consume() and Release() change Used.
#pragma once

#include <utility>

template <class T>
class ObjectPoolContainer {
public:
    explicit ObjectPoolContainer(T item) : Item(std::move(item)) {}

    T Item;

    bool Used() const { return mUsed; }
    void Consume() { mUsed = true; }
    void Release() { mUsed = false; }

private:
    bool mUsed = false;
};
