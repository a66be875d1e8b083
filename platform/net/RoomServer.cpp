// RoomServer's host loop: binding the hosts, each pass's poll of them, their peer slots, the
// sweep of deadlines, ENet's events, and the framing and dispatch of messages. Admission is in
// RoomAdmission.cpp, rooms and regions in RoomRegions.cpp, the relay of calls and the output in
// RoomRelay.cpp.
#include "platform/net/RoomServer.h"

#include <enet/enet.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <arpa/inet.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <thread>

#include "platform/core/Log.h"
#include "platform/net/DatagramBatch.h"
#include "platform/net/EnetLibrary.h"
#include "platform/net/Protocol.h"
#include "platform/net/RoomBudgets.h"
#include "platform/net/DirectoryThread.h"
#include "platform/net/RoomServerParts.h"

namespace platform::net {

using protocol::MsgType;
using protocol::WireDisconnect;
using rooms::cWarnIntervalSeconds;
using rooms::NowSeconds;

namespace {

constexpr double cSweepIntervalSeconds = 0.25;
// The longest sleep of a server whose hosts are all quiet (how soon it notices a stop).
constexpr double cQuietWaitSeconds = 0.1;
// This is also when an address gets full budgets back, since its buckets go with the entry.
constexpr double cForgetAddressSeconds = 120.0;

// The server whose hosts this thread is servicing, for ENet's datagram hook.
thread_local RoomServer* tServicing = nullptr;

// The data a connection request carries (the client's cookie) and its connection id, read from
// the datagram's CONNECT command; false when the datagram holds no such command.
bool ConnectRequestData(const uint8_t* data, size_t size, enet_uint16 header, uint32_t& out, uint32_t& connectId) {
    size_t at = (header & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? sizeof(ENetProtocolHeader) : offsetof(ENetProtocolHeader, sentTime);
    if (header & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) return false;  // our hosts never compress
    if (size < at + sizeof(ENetProtocolConnect)) return false;
    ENetProtocolConnect connect;
    std::memcpy(&connect, data + at, sizeof connect);
    if ((connect.header.command & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT) return false;
    out = ENET_NET_TO_HOST_32(connect.data);
    connectId = connect.connectID;
    return true;
}

// The states in which a slot is taken but no session exists yet; the session is made on the
// connect event.
bool InHandshake(const ENetPeer& peer) {
    return peer.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT || peer.state == ENET_PEER_STATE_CONNECTION_PENDING ||
           peer.state == ENET_PEER_STATE_CONNECTION_SUCCEEDED;
}

std::string AddressText(const ENetAddress& address) {
    char ip[64] = {0};
    if (enet_address_get_host_ip(&address, ip, sizeof ip) != 0) std::snprintf(ip, sizeof ip, "?");
    return std::string(ip) + ":" + std::to_string(address.port);
}

// Why a UDP port cannot be bound, and what to do about it: ENet only says that it failed, so
// the bind is tried once more on a plain socket to learn the cause.
std::string WhyCannotListen(const std::string& bindAddress, uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (::inet_pton(AF_INET, bindAddress.c_str(), &address.sin_addr) != 1) return "not an IPv4 address";
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::string("no UDP socket: ") + std::strerror(errno);
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // Saved before close(), which may overwrite errno.
    const int error = errno;
    ::close(fd);
    // The port could be bound this time, so neither the address nor the port explains the failure.
    if (bound == 0) return "the network library could not open it";
    switch (error) {
        case EADDRINUSE:
            return "address in use: another program (perhaps another cabin rooms) has UDP port " + std::to_string(port) +
                   "; stop it or choose another port with --port";
        case EACCES:
            return "permission denied: ports below 1024 need administrator rights; choose --port 1024 or higher";
        case EADDRNOTAVAIL:
            return "address not available: " + bindAddress +
                   " is not an address of this machine; use --bind 0.0.0.0 (every address) or one of its own";
        default: return std::strerror(error);
    }
}

}  // namespace

RoomServer::RoomServer(RoomServerSettings settings) : mSettings(std::move(settings)) {}

RoomServer::~RoomServer() { Shutdown(); }

bool RoomServer::Start() {
    if (Running()) return true;
    if (mSettings.hostCount < 1 || mSettings.peersPerHost < 1 || mSettings.peersPerHost > ENET_PROTOCOL_MAXIMUM_PEER_ID ||
        mSettings.maxRoomSize < 1 || mSettings.maxRoomSize > 64) {
        Log::Error("Rooms: invalid settings (hosts, peers per host or room size out of range)");
        return false;
    }
    if (std::find(mSettings.regions.begin(), mSettings.regions.end(), mSettings.bestRegion) == mSettings.regions.end()) {
        Log::Error("Rooms: the best region " + mSettings.bestRegion + " is not one of the regions");
        return false;
    }
    if (!EnetLibrary::Acquire()) return false;
    mLibrary = true;
    mBudgets = mSettings.budgets ? mSettings.budgets : std::make_shared<RoomBudgets>(mSettings);
    mCookies = std::make_unique<ConnectCookies>(mSettings.cookieSecret ? *mSettings.cookieSecret : ConnectCookies::NewSecret());
    mChallengeAnswers = TokenBucket(mSettings.challengeAnswersPerSecond, NowSeconds());
    for (int i = 0; i < mSettings.hostCount; ++i) {
        ENetAddress address{};
        if (enet_address_set_host_ip(&address, mSettings.bindAddress.c_str()) != 0) {
            Log::Error("Rooms: cannot use bind address " + mSettings.bindAddress +
                       ", expected an IP address such as 0.0.0.0 (every address) or 127.0.0.1 (this machine only)");
            CloseHosts(false);
            return false;
        }
        address.port = mSettings.port == 0 ? 0 : static_cast<uint16_t>(mSettings.port + i);
        ENetHost* host = enet_host_create(&address, mSettings.peersPerHost, 1, 0, 0);
        if (!host) {
            Log::Error("Rooms: cannot listen on " + mSettings.bindAddress + ":" + std::to_string(address.port) + ": " +
                       WhyCannotListen(mSettings.bindAddress, address.port));
            CloseHosts(false);
            return false;
        }
        host->maximumPacketSize = mSettings.limits.maxPacketBytes;
        if (mSettings.mtu != 0) host->mtu = std::clamp<uint32_t>(mSettings.mtu, ENET_PROTOCOL_MINIMUM_MTU, ENET_PROTOCOL_MAXIMUM_MTU);
        host->maximumWaitingData = mSettings.limits.maxPacketBytes * 4;
        host->intercept = &RoomServer::Intercept;
        host->duplicatePeers = static_cast<size_t>(std::clamp(mSettings.maxConnectionsPerAddress, 1,
                                                              static_cast<int>(ENET_PROTOCOL_MAXIMUM_PEER_ID)));
        if (mSettings.socketBufferBytes > 0) {
            enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, mSettings.socketBufferBytes);
            enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, mSettings.socketBufferBytes);
        }
        ENetAddress bound{};
        enet_socket_get_address(host->socket, &bound);
        mHosts.push_back(host);
        if (mSettings.batchDatagrams && DatagramBatch::Active()) mBatches.push_back(std::make_unique<DatagramBatch>(host->socket));
        mPorts.push_back(bound.port);
        mHandshakeSeen.emplace_back(host->peerCount, 0.0);
        mHostStates.push_back({host->peerCount, 0.0, 0.0, false});
        host->peerCount = 0;  // grown as connections arrive
    }
    if (!mSettings.directory.empty() && !StartDirectory()) {
        CloseHosts(false);
        return false;
    }
    std::string ports;
    for (uint16_t p : mPorts) ports += (ports.empty() ? "" : ",") + std::to_string(p);
    std::string reach;
    if (mSettings.bindAddress.rfind("127.", 0) == 0)
        reach = " (loopback: only this machine can connect; --bind 0.0.0.0 lets other machines in)";
    Log::Info("Rooms: listening on " + mSettings.bindAddress + " UDP port " + ports + reach);
    return true;
}

// The stop flag is read between passes, so a pass that has begun runs to its end before the
// shutdown.
void RoomServer::Run() {
    // One millisecond is the wait while some host is active. Poll() sleeps longer by itself when
    // all are quiet, and not at all right after a pass that found work.
    const uint32_t waitMs = mSettings.spin ? 0 : 1;
    while (!mStopRequested.load() && Running()) Poll(waitMs);
    Shutdown();
}

bool RoomServer::StartDirectory() {
    DirectoryAddress address;
    std::string error;
    if (!ParseDirectoryUrl(mSettings.directory, address, error)) {
        Log::Error("Rooms: cannot use the directory " + mSettings.directory + ": " + error);
        return false;
    }
    mAdvertised = mSettings.advertise.empty() ? mSettings.bindAddress : mSettings.advertise;
    in_addr parsed{};
    if (::inet_pton(AF_INET, mAdvertised.c_str(), &parsed) != 1 || parsed.s_addr == INADDR_ANY) {
        Log::Error("Rooms: with a directory, clients are moved to this server's address: give it with --advertise "
                   "(an IPv4 address other machines reach it on), not " + mAdvertised);
        return false;
    }
    RoomDirectorySettings settings;
    settings.address = address;
    settings.host = mAdvertised;
    settings.port = mPorts.front();
    settings.leaseSeconds = mSettings.directoryLeaseSeconds;
    settings.renewSeconds = std::max(0.05, mSettings.directoryLeaseSeconds / 3.0);
    settings.timeoutMs = mSettings.directoryTimeoutMs;
    // Unreachable now is no reason not to start: it is tried again each second.
    mDirectory = std::make_unique<DirectoryThread>(settings);
    return true;
}

void RoomServer::Shutdown() {
    if (!Running()) return;
    if (mDirectory) {
        for (const auto& [key, room] : mRooms) mDirectory->Release(room->region, room->info.name);
        mDirectory->Withdraw();
    }
    FlushAll();
    CloseHosts(true);
    Log::Info("Rooms: stopped");
}

// Sends no farewell, so clients learn of it only when their own connection times out.
void RoomServer::Abandon() { CloseHosts(false); }

void RoomServer::CloseHosts(bool notify) {
    for (size_t h = 0; h < mHosts.size(); ++h) {
        ENetHost* host = mHosts[h];
        host->peerCount = mHostStates[h].capacity;
        for (size_t i = 0; i < host->peerCount; ++i) {
            ENetPeer* peer = &host->peers[i];
            if (notify && peer->state == ENET_PEER_STATE_CONNECTED)
                enet_peer_disconnect_now(peer, static_cast<uint32_t>(WireDisconnect::Shutdown));
            if (auto* session = static_cast<Session*>(peer->data); session && mBudgets) mBudgets->Disconnected(session->addressHost);
            delete static_cast<Session*>(peer->data);
            peer->data = nullptr;
        }
        enet_host_destroy(host);
    }
    if (mLibrary) EnetLibrary::Release();
    mLibrary = false;
    mHosts.clear();
    mBatches.clear();
    mPorts.clear();
    mRooms.clear();
    mDirty.clear();
    mAddresses.clear();
    mRegionBudgets.clear();
    mHandshakeSeen.clear();
    mHostStates.clear();
    mDirectory.reset();
    mDirectoryWaits.clear();
    mStats.peersConnected = 0;
    mStats.rooms = 0;
}

void RoomServer::Poll(uint32_t waitMs) {
    if (!Running()) return;
    ++mStats.polls;
    if (mSettings.passIntervalUs > 0) {
        double due = mLastPass + mSettings.passIntervalUs * 1e-6;
        double now = NowSeconds();
        if (now < due) std::this_thread::sleep_for(std::chrono::duration<double>(due - now));
        mLastPass = NowSeconds();
    }
    mNow = NowSeconds();
    const double quietAfter = 1.0, quietInterval = mSettings.quietHostServiceMs * 1e-3;
    auto due = [&](const HostState& state) { return mNow - state.lastEvent < quietAfter || mNow >= state.nextService; };
    // ENet's socket calls of this pass are batched; what it sends leaves at the latest when
    // the pass ends.
    DatagramBatching batching(mBatches);
    // Under load the last pass found work: go straight on without a system call to wait.
    if (waitMs > 0 && !mBusy && !mSettings.spin) {
        ENetSocketSet set;
        ENET_SOCKETSET_EMPTY(set);
        ENetSocket maxSocket = 0;
        double wait = waitMs * 1e-3;
        // While every host is quiet nothing but keep-alives can come before the next host's
        // turn: sleep until then instead of waking a thousand times a second for nothing.
        double untilTurn = std::min(cQuietWaitSeconds, mNextSweep - mNow);
        bool watching = false;
        for (size_t h = 0; h < mHosts.size(); ++h) {
            // A quiet host's keep-alives wait for its turn; select() only for the others.
            if (!due(mHostStates[h])) {
                untilTurn = std::min(untilTurn, mHostStates[h].nextService - mNow);
                continue;
            }
            watching = true;
            // Datagrams read ahead of ENet are waiting already, though the socket may be empty.
            if (h < mBatches.size() && mBatches[h]->HasPending()) wait = 0.0;
            ENET_SOCKETSET_ADD(set, mHosts[h]->socket);
            maxSocket = std::max(maxSocket, mHosts[h]->socket);
        }
        wait = watching ? std::min(wait, untilTurn) : untilTurn;
        enet_socketset_select(maxSocket, &set, nullptr, static_cast<uint32_t>(std::ceil(std::max(wait, 0.0) * 1e3)));
        mNow = NowSeconds();
    }
    // enet_host_service walks the host's peers twice and reads up to 256 datagrams, so call
    // it once per batch and drain that batch's events with enet_host_check_events. What the
    // host's batches relay leaves right after them, in this pass. Bounded, so a flood cannot
    // keep the loop from sending.
    constexpr int cMaxBatchesPerHost = 32;
    constexpr uint32_t cDatagramsPerService = 256;  // ENet reads at most this many per service
    mBusy = false;
    tServicing = this;
    for (size_t h = 0; h < mHosts.size(); ++h) {
        HostState& state = mHostStates[h];
        if (!due(state)) continue;
        ENetHost* host = mHosts[h];
        ENetEvent event;
        for (int n = 0; n < cMaxBatchesPerHost; ++n) {
            const uint32_t before = host->totalReceivedPackets;
            if (enet_host_service(host, &event, 0) <= 0) {
                // Keep-alives make no events, but a quiet host's socket holds a whole interval
                // of them: read on while ENet took a full batch, or they pile up and overflow.
                if (host->totalReceivedPackets - before >= cDatagramsPerService) continue;
                break;
            }
            mBusy = true;
            mNow = NowSeconds();
            state.lastEvent = mNow;
            do {
                HandleEvent(event);
            } while (enet_host_check_events(host, &event) > 0);
        }
        const double sizedInterval = std::min(static_cast<double>(host->peerCount) * mSettings.quietHostServiceUsPerPeer * 1e-6,
                                              mSettings.quietHostServiceMaxMs * 1e-3);
        state.nextService = mNow + std::max(quietInterval, sizedInterval);
        // Once per host, not per batch: a partner's calls of one pass leave in one packet.
        QueueOut();
        FlushSent();
        for (const auto& batch : mBatches) batch->Flush();
    }
    tServicing = nullptr;
    if (mNow >= mNextSweep) {
        mNextSweep = mNow + cSweepIntervalSeconds;
        Sweep();
    }
    if (mDirectory) ServeDirectoryAnswers();
    FlushAll();
}

// Shows ENet one more of the slots that enet_host_create() allocated; only the count changes. At
// full capacity it does nothing.
void RoomServer::GrowSlots(size_t h) {
    ENetHost* host = mHosts[h];
    if (host->peerCount < mHostStates[h].capacity) ++host->peerCount;
}

// Hides free slots at the end only, because a peer's index is its id on the wire and cannot move.
// With used, free, used, free, free the count goes from 5 to 3.
void RoomServer::ShrinkSlots(size_t h) {
    ENetHost* host = mHosts[h];
    while (host->peerCount > 0 && host->peers[host->peerCount - 1].state == ENET_PEER_STATE_DISCONNECTED) --host->peerCount;
}

size_t RoomServer::HostIndex(const ENetHost* host) const {
    for (size_t h = 0; h < mHosts.size(); ++h)
        if (mHosts[h] == host) return h;
    return 0;
}

int RoomServer::Intercept(ENetHost* host, ENetEvent*) {
    RoomServer* server = tServicing;
    if (!server) return 0;
    if (IsChallengeRequest(host->receivedData, host->receivedDataLength)) {
        server->AnswerChallenge(host);
        return 1;
    }
    if (host->receivedDataLength < sizeof(enet_uint16)) return 0;
    enet_uint16 word = 0;
    std::memcpy(&word, host->receivedData, sizeof word);
    const enet_uint16 peerId =
        ENET_NET_TO_HOST_16(word) & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    if (peerId < host->peerCount) {
        // ENet's keep-alive counts only acknowledgements as hearing from a peer, so it pinged
        // clients whose own pings arrived every two seconds: a datagram both ways for nothing.
        // Any datagram from the peer's address now counts; a silent peer is still pinged and
        // timed out as before.
        ENetPeer& peer = host->peers[peerId];
        if (peer.state == ENET_PEER_STATE_CONNECTED && peer.address.host == host->receivedAddress.host &&
            peer.address.port == host->receivedAddress.port)
            peer.lastReceiveTime = host->serviceTime;
        return 0;
    }
    // Only a datagram for no peer yet can open a connection; the rest ENet checks itself. It
    // gets a slot only with a cookie made for its sender: a forged source never saw one.
    if (peerId != ENET_PROTOCOL_MAXIMUM_PEER_ID) return 0;
    uint32_t cookie = 0, connectId = 0;
    if (!ConnectRequestData(host->receivedData, host->receivedDataLength, ENET_NET_TO_HOST_16(word), cookie, connectId) ||
        !server->mCookies->Check(host->receivedAddress.host, host->receivedAddress.port, cookie, server->mNow)) {
        ++server->mStats.connectsWithoutCookie;
        return 1;
    }
    return server->AdmitConnectRequest(host, host->receivedAddress.host, connectId) ? 0 : 1;
}

void RoomServer::AnswerChallenge(ENetHost* host) {
    if (!mChallengeAnswers.Take(mNow, mSettings.challengeAnswersPerSecond, mSettings.challengeAnswersPerSecond)) {
        ++mStats.challengesUnanswered;
        return;
    }
    uint8_t answer[cChallengeBytes];
    WriteChallengeAnswer(answer, mCookies->Make(host->receivedAddress.host, host->receivedAddress.port, mNow),
                         ConnectPort(host));
    ENetBuffer buffer{answer, sizeof answer};
    enet_socket_send(host->socket, &host->receivedAddress, &buffer, 1);
    ++mStats.challengesAnswered;
}

uint16_t RoomServer::ConnectPort(const ENetHost* asked) const {
    if (mWorkerLoads.size() == mWorkerPorts.size() && mWorkerPorts.size() > 1) {
        size_t best = mWorker;
        uint64_t fewest = mWorkerLoads[mWorker]->peersConnected.load(std::memory_order_relaxed);
        for (size_t i = 0; i < mWorkerLoads.size(); ++i) {
            const uint64_t peers = mWorkerLoads[i]->peersConnected.load(std::memory_order_relaxed);
            if (peers < fewest) best = i, fewest = peers;
        }
        if (best != mWorker) return mWorkerPorts[best];
    }
    size_t best = HostIndex(asked);
    for (size_t h = 0; h < mHosts.size(); ++h)
        if (mHosts[h]->connectedPeers < mHosts[best]->connectedPeers) best = h;
    return mPorts[best];
}

void RoomServer::Sweep() {
    if (mHosts.empty()) return;
    const uint64_t expiredBefore = mStats.handshakesExpired.load();
    // One host per sweep, in turn: the time-outs judged here are seconds long, and a walk of
    // every slot of every host four times a second was a twentieth of an idle server's time.
    const size_t h = mSweepHost++ % mHosts.size();
    {
        ENetHost* host = mHosts[h];
        std::vector<double>& seen = mHandshakeSeen[h];
        for (size_t i = 0; i < host->peerCount; ++i) {
            ENetPeer* peer = &host->peers[i];
            RecountWaitingData(peer);
            if (!InHandshake(*peer)) {
                seen[i] = 0.0;
            } else if (seen[i] == 0.0) {
                seen[i] = mNow;
            } else if (mNow - seen[i] > mSettings.greetingTimeoutSeconds) {
                // Half-open: the other end never finished ENet's handshake. Free the slot quietly.
                ++mStats.handshakesExpired;
                seen[i] = 0.0;
                enet_peer_reset(peer);
            }
            auto* session = static_cast<Session*>(peer->data);
            if (!session || session->closing || session->room) continue;
            EnforceDeadlines(*session);
        }
    }
    ShrinkSlots(h);
    mUnwarnedHandshakes += mStats.handshakesExpired.load() - expiredBefore;
    if (mUnwarnedHandshakes > 0 && mNow - mLastHandshakeWarning >= cWarnIntervalSeconds) {
        Log::Warning("Rooms: freed " + std::to_string(mUnwarnedHandshakes) + " slots of handshakes that did not finish within " +
                     std::to_string(static_cast<int>(mSettings.greetingTimeoutSeconds)) + " s");
        mUnwarnedHandshakes = 0;
        mLastHandshakeWarning = mNow;
    }
    std::erase_if(mAddresses, [&](const auto& entry) { return mNow - entry.second->lastSeen > cForgetAddressSeconds; });
    mBudgets->Forget(mNow, cForgetAddressSeconds);
    if (mNow - mLastLineSummary >= cWarnIntervalSeconds) SummariseUnsaidLines();
}

void RoomServer::SummariseUnsaidLines() {
    mLastLineSummary = mNow;
    if (mReportLines && mReportLines->Unsaid() > 0 && mSettings.report)
        mSettings.report(std::to_string(mReportLines->TakeUnsaid()) + " more connects, rooms, refusals and drops not shown (too many to list)");
    if (mKickLines && mKickLines->Unsaid() > 0)
        Log::Warning("Rooms: dropped " + std::to_string(mKickLines->TakeUnsaid()) + " more connections not named (too many to list)");
    for (auto& [region, budget] : mRegionBudgets) {
        // Many failed joins in a region: someone guessing names. Said once per interval.
        if (budget->fails >= 100)
            Log::Warning("Rooms: " + std::to_string(budget->fails) + " failed joins in region " + region + " in the last " +
                         std::to_string(static_cast<int>(mNow - budget->since)) + " s");
        budget->fails = 0;
        budget->since = mNow;
    }
}

void RoomServer::HandleEvent(ENetEvent& event) {
    switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            auto* session = new Session;
            session->peer = event.peer;
            session->hostIndex = HostIndex(event.peer->host);
            session->address = AddressText(event.peer->address);
            session->addressHost = event.peer->address.host;
            session->connectedAt = session->lastActivity = mNow;
            session->joinTokens = mSettings.joinFailBudget;
            session->lastRefill = mNow;
            session->calls = TokenBucket(mSettings.callBurst, mNow);
            session->callBytes = TokenBucket(mSettings.callByteBurst, mNow);
            session->callDebt = TokenBucket(mSettings.callBurst, mNow);
            session->overBudget = TokenBucket(mSettings.overBudgetRequestLimit, mNow);
            event.peer->data = session;
            enet_peer_timeout(event.peer, ENET_PEER_TIMEOUT_LIMIT, mSettings.peerTimeoutMs, mSettings.peerTimeoutMs);
            enet_peer_ping_interval(event.peer, mSettings.pingIntervalMs);
            // ENet's throttle drops unreliable packets when round trips vary, which they do as
            // soon as a pass gets long: Latest calls would be lost for no congestion at all.
            // No deceleration keeps it open, on both ends (ENet tells the peer).
            enet_peer_throttle_configure(event.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                         ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
            ++mStats.peersConnected;
            mBudgets->Connected(session->addressHost, mNow);
            Report(*session, "connected");
            return;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            auto* session = static_cast<Session*>(event.peer->data);
            if (!session) return;
            const bool timedOut = event.data == static_cast<uint32_t>(WireDisconnect::TimedOut) && !session->closing;
            if (timedOut) ++mStats.timeouts;
            if (!session->closing) {
                std::string what = timedOut ? "dropped: timed out" : "disconnected";
                if (session->room) what += " (was in room " + session->room->info.name + ")";
                Report(*session, what);
            }
            RemoveFromRoom(*session);
            std::erase(mDirty, session);
            if (auto wait = mDirectoryWaits.find(session->directoryTicket); wait != mDirectoryWaits.end()) wait->second.session = nullptr;
            event.peer->data = nullptr;
            mBudgets->Disconnected(session->addressHost);
            delete session;
            --mStats.peersConnected;
            return;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            // ENet's count of what waits unread drifts up (RecountWaitingData): mended here
            // long before it shuts the peer out, and by the sweep for a peer shut out already.
            if (event.peer->totalWaitingData > event.peer->host->maximumWaitingData / 2) RecountWaitingData(event.peer);
            auto* session = static_cast<Session*>(event.peer->data);
            if (session && !session->closing) HandlePacket(*session, event.packet->data, event.packet->dataLength);
            enet_packet_destroy(event.packet);
            return;
        }
        case ENET_EVENT_TYPE_NONE: return;
    }
}

void RoomServer::HandlePacket(Session& session, const uint8_t* data, size_t size) {
    size_t pos = 0;
    // Only what a player in a room does keeps a connection alive: asking, leaving and greeting
    // again outside one does not.
    if (session.room) session.lastActivity = mNow;
    while (pos < size && !session.closing) {
        if (size - pos < protocol::cFrameHeaderBytes) return Malformed(session, "truncated frame");
        size_t length = static_cast<size_t>(data[pos] | (data[pos + 1] << 8));
        pos += protocol::cFrameHeaderBytes;
        if (length == 0 || length > mSettings.limits.maxMessageBytes) return Malformed(session, "bad message length");
        if (length > size - pos) return Malformed(session, "truncated message");
        ++mMessagesReceived;
        if (!HandleMessage(session, data + pos, length)) Malformed(session, "malformed or unknown message");
        pos += length;
    }
}

// Counts a bad message against the session and logs only the first one for each connection.
void RoomServer::Malformed(Session& session, const char* what) {
    ++mStats.malformedDropped;
    ++session.badMessages;
    if (!session.warnedMalformed) {
        session.warnedMalformed = true;
        Log::Warning(std::string("Rooms: dropped a message from ") + session.address + ": " + what);
    }
    // The limit itself is still allowed: with 5, the sixth bad message ends the connection.
    if (session.badMessages > mSettings.badMessageLimit) {
        ++mStats.peersDroppedForAbuse;
        Kick(session, static_cast<uint32_t>(WireDisconnect::ProtocolViolation), "too many malformed messages");
    }
}

void RoomServer::Report(const Session& session, const std::string& what) const {
    if (!mSettings.report) return;
    if (!mReportLines) mReportLines = std::make_unique<rooms::LineBudget>();
    if (!mReportLines->Allow(mNow)) return;
    std::string who = session.address;
    if (!session.nick.empty()) who += " (" + session.nick + ")";
    if (!session.region.empty()) who += " [" + session.region + "]";
    mSettings.report(who + " " + what);
}

void RoomServer::Kick(Session& session, uint32_t code, const std::string& why) {
    if (session.closing) return;
    if (!mKickLines) mKickLines = std::make_unique<rooms::LineBudget>();
    if (mKickLines->Allow(mNow)) Log::Warning("Rooms: dropping " + session.address + ": " + why);
    Report(session, "dropped: " + why);
    RemoveFromRoom(session);
    session.closing = true;
    session.out.clear();
    session.outSent = 0;
    enet_peer_disconnect(session.peer, code);
}

// False means the message is malformed and is counted by the caller. A request that was understood
// but refused or ignored returns true. HandlePacket() rejects length 0, so the type byte exists.
bool RoomServer::HandleMessage(Session& session, const uint8_t* data, size_t size) {
    auto type = static_cast<MsgType>(data[0]);
    if (!session.greeted && type != MsgType::Hello) return false;
    switch (type) {
        case MsgType::Hello: return OnHello(session, data + 1, size - 1);
        case MsgType::CreateRoom: return OnCreateOrJoin(session, true, data + 1, size - 1);
        case MsgType::JoinRoom: return OnCreateOrJoin(session, false, data + 1, size - 1);
        case MsgType::LeaveRoom:
            if (size != 1) return false;
            if (session.room) {
                Report(session, "left room " + session.room->info.name);
                // Leaves before the answer is written, so the session gets LeftRoom but no notice
                // of its own departure.
                RemoveFromRoom(session);
                protocol::WriteLeftRoom(Out(session));
            }
            return true;
        case MsgType::Instantiate: return OnInstantiate(session, data + 1, size - 1);
        case MsgType::Rpc: return OnRpc(session, data + 1, size - 1);
        default: return false;
    }
}

}  // namespace platform::net
