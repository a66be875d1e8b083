// MaxStack<T>: a stack with a fixed capacity. Pushing onto a full stack silently forgets the
// oldest (bottom) entry. Enumeration runs from the top down. Pop/Peek on an empty stack and
// GetElementAt past the end throw CollectionError.
#pragma once

#include <algorithm>
#include <list>

#include "util/CollectionError.h"

template <class T>
class MaxStack {
public:
    using const_iterator = typename std::list<T>::const_iterator;

    explicit MaxStack(unsigned int limit) : mLimit(limit) {}

    void Push(T value) {
        if (mList.size() == mLimit) {
            if (mList.empty()) return;  // capacity 0 holds nothing
            mList.pop_back();
        }
        mList.push_front(std::move(value));
    }

    T Pop() {
        if (mList.empty()) throw CollectionError("The Stack is empty");
        T top = std::move(mList.front());
        mList.pop_front();
        return top;
    }

    const T& Peek() const {
        if (mList.empty()) throw CollectionError("The Stack is empty");
        return mList.front();
    }

    // The entry index places below the top (0 = top).
    const T& GetElementAt(int index) const {
        if (index < 0 || static_cast<size_t>(index) >= mList.size()) throw CollectionError("Index out of range !");
        return *std::next(mList.begin(), index);
    }

    void Clear() { mList.clear(); }
    int Count() const { return static_cast<int>(mList.size()); }
    bool IsTop(const T& value) const { return !mList.empty() && mList.front() == value; }
    bool Contains(const T& value) const { return std::find(mList.begin(), mList.end(), value) != mList.end(); }

    const_iterator begin() const { return mList.begin(); }
    const_iterator end() const { return mList.end(); }

private:
    unsigned int mLimit;
    std::list<T> mList;  // front is the top
};
