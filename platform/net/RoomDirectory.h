// RoomDirectory: the directory (Redis) that lets several room servers serve one region. Each
// server holds a lease under its own id (its address and a nonce drawn at start) that it
// renews; each room name is claimed in the directory before the room is made, for the least
// loaded live server, and released when the room closes. A claim lasts as long as its holder
// renews it with its lease, so the names of a server that died lapse with it.
//
// Keys (under the prefix "cabin:"):
//   lease:ID          "HOST PORT", expires after the lease time unless renewed
//   load              sorted set: server id -> rooms it holds (the placement's order)
//   room:REGION:NAME  the id of the server that holds the room, expires like a lease
//
// Calls are synchronous, with a short time-out: a directory that does not answer is taken as
// down, and tried again at most once per retry interval. A room server makes them from a thread
// of their own (DirectoryThread), so games in progress go on while it is away or paused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct redisContext;

namespace platform::net {

struct DirectoryAddress {
    std::string host;
    uint16_t port = 6379;
    int database = 0;
};

// redis://HOST:PORT[/DB] (the port may be left out); false and why when it is not one.
bool ParseDirectoryUrl(std::string_view url, DirectoryAddress& address, std::string& error);

struct RoomDirectorySettings {
    DirectoryAddress address;
    // This server as clients reach it: the address a client is moved to.
    std::string host;
    uint16_t port = 0;
    double leaseSeconds = 3.0;
    double renewSeconds = 1.0;
    double retrySeconds = 1.0;
    uint32_t timeoutMs = 250;  // a call's answer, and a connect
};

class RoomDirectory {
public:
    explicit RoomDirectory(RoomDirectorySettings settings);
    ~RoomDirectory();
    RoomDirectory(const RoomDirectory&) = delete;
    RoomDirectory& operator=(const RoomDirectory&) = delete;

    enum class Outcome {
        Here,     // this server holds (or is to make) the room
        Elsewhere,  // another server does: host and port say where
        Taken,    // create: the name is held already
        Missing,  // join: no live server holds the name
        Down,     // the directory did not answer
    };
    struct Place {
        Outcome outcome = Outcome::Down;
        std::string host;
        uint16_t port = 0;
    };

    // A new room's name, claimed for the least loaded live server of the directory.
    Place Claim(std::string_view region, std::string_view name);
    // Where a room is.
    Place Find(std::string_view region, std::string_view name);
    // The room closed here: its name is free again (later, if the directory is away).
    void Release(std::string_view region, std::string_view name);

    // Renews the lease and the claims of the rooms held (region, name pairs), reconnecting when
    // the directory was down. When the lease had lapsed (this server paused, or the directory
    // restarted), claims the held names anew and returns those another server holds now: this
    // one must stop serving them. Does nothing until renewSeconds since the last renewal.
    std::vector<std::pair<std::string, std::string>> Renew(double now, const std::vector<std::pair<std::string, std::string>>& held);

    bool Up() const { return mContext != nullptr; }
    // Whether Renew has work now (a renewal or a reconnect is due).
    bool Due(double now) const { return mContext ? !mRegistered || now >= mNextRenew : now >= mNextConnect; }
    const std::string& Id() const { return mId; }
    // Withdraws the lease and the load entry (a clean stop); the claims go with the rooms.
    void Withdraw();

private:
    bool Connect(double now);
    void Lost(const char* what);
    // A claim or find script's answer: {1} here, {2, lease} elsewhere, {0} `onZero`, else `otherwise`.
    Place AskWhere(const char* what, int argc, const char** argv, const size_t* lengths, Outcome onZero,
                   Outcome otherwise);
    std::string RoomKey(std::string_view region, std::string_view name) const;

    RoomDirectorySettings mSettings;
    std::string mId;
    std::string mLeaseValue;  // "HOST PORT"
    redisContext* mContext = nullptr;
    double mNextRenew = 0.0;
    double mNextConnect = 0.0;
    bool mRegistered = false;  // a lease has been taken since the last connect
    bool mWarnedDown = false;
    std::vector<std::string> mUnreleased;  // room keys released while the directory was away
};

}  // namespace platform::net
