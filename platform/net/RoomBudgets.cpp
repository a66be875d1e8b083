/*
 * Keeps one table by address and one by /24 network, whose entries hold token buckets, a count of
 * open connections and the deadlines of unfinished handshakes. A connection goes through
 * TakeConnectAttempt, Admitted, Connected and Disconnected, moving from the deadline queue into
 * the count and out again. The public calls that use the tables lock mMutex; AddressEntry,
 * BlockEntry and Count expect it to be held, as it is not recursive. Time comes from the caller,
 * so the workers must share one clock.
 */
#include "platform/net/RoomBudgets.h"

#include <enet/enet.h>

#include "platform/net/RoomServer.h"

namespace platform::net {

namespace {
// A refill time of 20 s gives 0.05 per second. Zero or less would divide badly, so it stands for a
// practically unlimited rate.
double PerSecond(double refillSeconds) { return refillSeconds > 0.0 ? 1.0 / refillSeconds : 1e9; }
}  // namespace

RoomBudgets::RoomBudgets(const RoomServerSettings& s)
    : mAttemptsPerSecond(s.connectAttemptsPerSecond),
      mAttemptBurst(s.connectAttemptBurst),
      mAddressFailRate(PerSecond(s.addressJoinFailRefillSeconds)),
      mAddressFailBudget(s.addressJoinFailBudget),
      mBlockFailRate(PerSecond(s.blockJoinFailRefillSeconds)),
      mBlockFailBudget(s.blockJoinFailBudget) {}

uint32_t RoomBudgets::BlockOf(uint32_t host) {
    // ENet keeps addresses in network order: the /24 is the first three bytes.
    return ENET_HOST_TO_NET_32(ENET_NET_TO_HOST_32(host) & 0xffffff00u);
}

RoomBudgets::Entry& RoomBudgets::AddressEntry(uint32_t host, double now) {
    auto [it, added] = mAddresses.try_emplace(host);
    if (added) {
        it->second.connects = TokenBucket(mAttemptBurst, now);
        it->second.joinFails = TokenBucket(mAddressFailBudget, now);
    }
    it->second.lastSeen = now;
    return it->second;
}

// Only joinFails is set up here: connection attempts are budgeted per address, so a network's
// connects bucket goes unused.
RoomBudgets::Entry& RoomBudgets::BlockEntry(uint32_t host, double now) {
    auto [it, added] = mBlocks.try_emplace(BlockOf(host));
    if (added) it->second.joinFails = TokenBucket(mBlockFailBudget, now);
    it->second.lastSeen = now;
    return it->second;
}

bool RoomBudgets::TakeConnectAttempt(uint32_t host, double now) {
    std::lock_guard<std::mutex> lock(mMutex);
    return AddressEntry(host, now).connects.Take(now, mAttemptsPerSecond, mAttemptBurst);
}

// A deadline equal to now has passed. With held 2, deadlines 10 and 12 and now 10, the first is
// dropped and the result is 3.
int RoomBudgets::Count(Entry& entry, double now) {
    // Deadlines are pushed in order, give or take a sweep: the oldest go first.
    while (!entry.handshakes.empty() && entry.handshakes.front() <= now) entry.handshakes.pop_front();
    return entry.held + static_cast<int>(entry.handshakes.size());
}

int RoomBudgets::Held(uint32_t host, double now) {
    std::lock_guard<std::mutex> lock(mMutex);
    // Looked up rather than created, so asking neither adds an entry nor refreshes lastSeen.
    auto it = mAddresses.find(host);
    return it == mAddresses.end() ? 0 : Count(it->second, now);
}

int RoomBudgets::HeldByBlock(uint32_t host, double now) {
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mBlocks.find(BlockOf(host));
    return it == mBlocks.end() ? 0 : Count(it->second, now);
}

void RoomBudgets::Admitted(uint32_t host, double now, double until) {
    std::lock_guard<std::mutex> lock(mMutex);
    AddressEntry(host, now).handshakes.push_back(until);
    BlockEntry(host, now).handshakes.push_back(until);
}

void RoomBudgets::Connected(uint32_t host, double now) {
    std::lock_guard<std::mutex> lock(mMutex);
    for (Entry* entry : {&AddressEntry(host, now), &BlockEntry(host, now)}) {
        // Removes the oldest deadline, whichever handshake it belonged to, as only their number
        // matters. If it had already expired, the connection still counts as held.
        if (!entry->handshakes.empty()) entry->handshakes.pop_front();
        ++entry->held;
    }
}

void RoomBudgets::Disconnected(uint32_t host) {
    std::lock_guard<std::mutex> lock(mMutex);
    // An unknown address or a count of zero is left alone, so held cannot go negative.
    if (auto it = mAddresses.find(host); it != mAddresses.end() && it->second.held > 0) --it->second.held;
    if (auto it = mBlocks.find(BlockOf(host)); it != mBlocks.end() && it->second.held > 0) --it->second.held;
}

bool RoomBudgets::JoinFailsLeft(uint32_t host, bool create, double now, bool* blockSpent) {
    std::lock_guard<std::mutex> lock(mMutex);
    if (blockSpent) *blockSpent = false;
    // The address comes first: when both budgets are spent, blockSpent stays false.
    if (!AddressEntry(host, now).joinFails.Has(now, mAddressFailRate, mAddressFailBudget)) return false;
    if (create) return true;
    if (!BlockEntry(host, now).joinFails.Has(now, mBlockFailRate, mBlockFailBudget)) {
        if (blockSpent) *blockSpent = true;
        return false;
    }
    return true;
}

void RoomBudgets::SpendJoinFail(uint32_t host, double now) {
    std::lock_guard<std::mutex> lock(mMutex);
    AddressEntry(host, now).joinFails.Spend(now, mAddressFailRate, mAddressFailBudget);
    BlockEntry(host, now).joinFails.Spend(now, mBlockFailRate, mBlockFailBudget);
}

void RoomBudgets::Forget(double now, double quietSeconds) {
    std::lock_guard<std::mutex> lock(mMutex);
    for (auto* table : {&mAddresses, &mBlocks})
        for (auto it = table->begin(); it != table->end();) {
            // An entry with connections or handshakes is kept however quiet it is, or its count
            // would be lost. A forgotten address returns with new buckets.
            if (Count(it->second, now) == 0 && now - it->second.lastSeen > quietSeconds) it = table->erase(it);
            else ++it;
        }
}

size_t RoomBudgets::Tracked() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mAddresses.size() + mBlocks.size();
}

}  // namespace platform::net
