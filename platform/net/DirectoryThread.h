// DirectoryThread: a RoomDirectory on a thread of its own, so the server's thread never waits
// for the directory. A directory that is paused rather than gone answers nothing until each
// call's time-out; on the server's thread every create, join and renewal would hold up the
// relay of the games in progress that long.
//
// The server asks (Claim, Find, Release) and takes the answers, in the order asked, from its own
// loop (Take). The thread renews the lease by itself, with the names claimed here and not yet
// released, and reports those another server holds now (the lease had lapsed) for the server to
// close.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/net/RoomDirectory.h"

namespace platform::net {

class DirectoryThread {
public:
    // Registers with the directory (unreachable now is no reason not to start: it is tried
    // again each retry interval) and starts the thread.
    explicit DirectoryThread(RoomDirectorySettings settings);
    // Stops; the names and the lease lapse in their time (as when the process dies).
    ~DirectoryThread();
    DirectoryThread(const DirectoryThread&) = delete;
    DirectoryThread& operator=(const DirectoryThread&) = delete;

    using Name = std::pair<std::string, std::string>;  // region, name
    struct Answer {
        uint64_t ticket = 0;
        RoomDirectory::Place place;
    };

    // A create's claim, or a join's look-up; the answer comes through Take with the ticket.
    uint64_t Claim(std::string_view region, std::string_view name);
    uint64_t Find(std::string_view region, std::string_view name);
    // The room closed here (or was never made): its name is free again.
    void Release(std::string_view region, std::string_view name);
    // The answers since the last call, and the names held here that another server holds now.
    // Called from every pass of the server's loop: the lease is renewed only while it is, so a
    // server whose loop is stuck loses its lease and its names as a dead one does.
    void Take(std::vector<Answer>& answers, std::vector<Name>& lost);

    // A clean stop: releases every name claimed here, withdraws the lease and stops the thread
    // (each call bounded by the directory's time-out). Creates and joins still waiting are dropped.
    void Withdraw();

    const std::string& Id() const { return mId; }

private:
    struct Request {
        enum class Kind { Claim, Find, Release } kind;
        uint64_t ticket;
        Name name;
    };

    void Run();
    void Stop(bool withdraw);
    static double Now();

    RoomDirectory mDirectory;  // the thread's alone once it runs
    std::string mId;
    double mRenewSeconds = 1.0;
    std::atomic<double> mLastTake{0.0};
    std::set<Name> mHeld;      // the thread's: claimed here and not released
    std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<Request> mRequests;
    std::vector<Answer> mAnswers;
    std::vector<Name> mLost;
    uint64_t mNextTicket = 1;
    bool mStop = false;
    bool mWithdraw = false;
    std::thread mThread;
};

}  // namespace platform::net
