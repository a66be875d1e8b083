// ObjectPool<T>: reusable items made by a factory. GetItem searches the containers in
// circular order starting just after the one handed out last, and makes a new item only when
// every container is in use. Items are told apart by value (pointers by identity), so two
// items handed out at the same time must never compare equal. Releasing an item the pool did
// not hand out (or that is already back) only logs a warning.
#pragma once

#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "services/ObjectPoolContainer.h"

namespace pool_detail {
// How an item reads in the pool's warning: its name for engine objects, else operator<<.
template <class T>
std::string PoolItemText(const T& item) {
    if constexpr (std::is_pointer_v<T> && std::is_base_of_v<platform::Object, std::remove_cv_t<std::remove_pointer_t<T>>>) {
        return item ? item->name() : std::string("null");
    } else if constexpr (requires(std::ostream& os) { os << item; }) {
        std::ostringstream os;
        os << item;
        return os.str();
    } else {
        return "(item)";
    }
}
}  // namespace pool_detail

template <class T, class Hash = std::hash<T>>
class ObjectPool {
public:
    using Container = ObjectPoolContainer<T>;

    ObjectPool(std::function<T()> factoryFunc, int initialSize) : mFactoryFunc(std::move(factoryFunc)) {
        const size_t size = initialSize > 0 ? static_cast<size_t>(initialSize) : 0;
        mList.reserve(size);
        mLookup.reserve(size);
        for (size_t i = 0; i < size; ++i) CreateContainer();
    }

    T GetItem() {
        Container* container = nullptr;
        const int count = Count();
        for (int probe = 0; probe < count; ++probe) {
            if (++mLastIndex >= count) mLastIndex = 0;
            if (!mList[static_cast<size_t>(mLastIndex)]->Used()) {
                container = mList[static_cast<size_t>(mLastIndex)].get();
                break;
            }
        }
        if (!container) container = CreateContainer();
        container->Consume();
        mLookup[container->Item] = container;
        return container->Item;
    }

    void ReleaseItem(const T& item) {
        auto found = mLookup.find(item);
        if (found == mLookup.end()) {
            platform::Log::Warning("This object pool does not contain the item provided: " + pool_detail::PoolItemText(item));
            return;
        }
        found->second->Release();
        mLookup.erase(found);
    }

    // Drops every container whose item is gone (destroyed from outside), used or not.
    template <class Gone>
    void RemoveItems(Gone gone) {
        for (auto it = mLookup.begin(); it != mLookup.end();) it = gone(it->first) ? mLookup.erase(it) : std::next(it);
        std::erase_if(mList, [&](const std::unique_ptr<Container>& c) { return gone(c->Item); });
        if (mLastIndex >= Count()) mLastIndex = 0;
    }

    // Number of containers, used or not.
    int Count() const { return static_cast<int>(mList.size()); }
    // Items handed out and not released.
    int CountUsedItems() const { return static_cast<int>(mLookup.size()); }

private:
    Container* CreateContainer() {
        mList.push_back(std::make_unique<Container>(mFactoryFunc()));
        return mList.back().get();
    }

    std::vector<std::unique_ptr<Container>> mList;  // creation order; containers never move
    std::unordered_map<T, Container*, Hash> mLookup;
    std::function<T()> mFactoryFunc;
    int mLastIndex = 0;
};
