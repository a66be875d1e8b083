// RoomBudgets: what one process allows each address and each IPv4 /24 network — connection
// attempts, connections held, failed joins — shared by all of its room-server workers, so
// running more workers does not multiply an address's allowance. Thread-safe; each call is
// one short lock, taken only per connection request, connect, disconnect or failed join,
// never per relayed call.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <unordered_map>

#include "platform/net/TokenBucket.h"

namespace platform::net {

struct RoomServerSettings;

class RoomBudgets {
public:
    explicit RoomBudgets(const RoomServerSettings& settings);

    // A connection request from host: spends one of its attempts; false when none is left.
    bool TakeConnectAttempt(uint32_t host, double now);
    // Connections held across the process by the address and by its network, with the
    // handshakes any worker let in that have not ended yet.
    int Held(uint32_t host, double now);
    int HeldByBlock(uint32_t host, double now);
    // A handshake let in: it counts as held until it connects or `until` (its deadline) passes.
    void Admitted(uint32_t host, double now, double until);
    void Connected(uint32_t host, double now);
    void Disconnected(uint32_t host);
    // Failed joins: creates spend only the address's budget (names are drawn at random, so a
    // create fails only by rare chance); joins also the network's, where guessers add up.
    bool JoinFailsLeft(uint32_t host, bool create, double now, bool* blockSpent = nullptr);
    void SpendJoinFail(uint32_t host, double now);
    // Forgets addresses and networks that hold nothing and have been quiet this long.
    void Forget(double now, double quietSeconds);
    size_t Tracked() const;

    static uint32_t BlockOf(uint32_t host);

private:
    struct Entry {
        TokenBucket connects;
        TokenBucket joinFails;
        int held = 0;
        std::deque<double> handshakes;  // when each handshake in progress stops counting
        double lastSeen = 0.0;
    };
    Entry& AddressEntry(uint32_t host, double now);
    Entry& BlockEntry(uint32_t host, double now);
    static int Count(Entry& entry, double now);

    mutable std::mutex mMutex;
    double mAttemptsPerSecond, mAttemptBurst;
    double mAddressFailRate, mAddressFailBudget;
    double mBlockFailRate, mBlockFailBudget;
    std::unordered_map<uint32_t, Entry> mAddresses;
    std::unordered_map<uint32_t, Entry> mBlocks;
};

}  // namespace platform::net
