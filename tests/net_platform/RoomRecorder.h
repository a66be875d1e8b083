// Records what a room client reports, as short lines, so tests can compare whole sequences.
#pragma once

#include <string>
#include <vector>

#include "platform/net/RoomClient.h"

namespace cabin::test {

// Keeps a growing log and a read position instead of clearing the log. The installed callbacks
// capture this, so a recorder must not be copied or moved, and the client must outlive its use
// here.
class RoomRecorder {
public:
    explicit RoomRecorder(platform::net::IRoomClient& client) : mClient(client) {
        using namespace platform::net;
        RoomCallbacks cb;
        // The region is read from the client inside the callback, so the client has to update its
        // state before it calls. The join line below relies on the same order.
        cb.onConnected = [this] { lines.push_back("connected " + mClient.ConnectedRegion()); };
        cb.onJoinedRoom = [this] {
            lines.push_back("joined " + mClient.CurrentRoom().name + " as " + std::to_string(mClient.LocalActorNumber()));
        };
        // The message text is left out, so tests depend on the code alone.
        cb.onJoinRoomFailed = [this](int code, const std::string&) { lines.push_back("join failed " + std::to_string(code)); };
        cb.onCreateRoomFailed = [this](int code, const std::string&) {
            lines.push_back("create failed " + std::to_string(code));
        };
        cb.onLeftRoom = [this] { lines.push_back("left room"); };
        cb.onDisconnected = [this](DisconnectCause cause) {
            lines.push_back(std::string("disconnected ") + DisconnectCauseName(cause));
        };
        cb.onPlayerJoined = [this](const Player& p) { lines.push_back("player joined " + std::to_string(p.actorNumber)); };
        cb.onPlayerLeft = [this](const Player& p) { lines.push_back("player left " + std::to_string(p.actorNumber)); };
        cb.onMasterClientSwitched = [this](const Player& p) { lines.push_back("master " + std::to_string(p.actorNumber)); };
        cb.onObjectInstantiated = [this](const NetObjectInfo& o) {
            lines.push_back("object " + std::to_string(o.viewId) + " " + o.prefabName);
        };
        cb.onObjectDestroyed = [this](int viewId) { lines.push_back("destroyed " + std::to_string(viewId)); };
        // Replaces the client's whole set of callbacks, so a test that wants its own handler sets
        // it after this.
        client.SetCallbacks(std::move(cb));
    }

    // Registers a receiver that records "call <method> from <sender>" and keeps the calls.
    void Listen(int viewId) {
        mClient.RegisterView(viewId, [this](const platform::net::RpcCall& call) {
            lines.push_back("call " + call.method + " from " + std::to_string(call.senderActor));
            calls.push_back(call);
        });
    }

    // Searches the full log, including lines Take has already returned.
    bool Has(const std::string& line) const {
        for (const auto& l : lines)
            if (l == line) return true;
        return false;
    }
    // Lines recorded since the last Take().
    std::vector<std::string> Take() {
        // With three lines and mTaken at 1, this copies the last two. With nothing new it returns
        // an empty vector.
        std::vector<std::string> out(lines.begin() + static_cast<long>(mTaken), lines.end());
        mTaken = lines.size();
        return out;
    }

    std::vector<std::string> lines;
    // Full copies in order of arrival, parameters included. Take doesn't touch them, so indexes
    // count from the first call recorded.
    std::vector<platform::net::RpcCall> calls;

private:
    platform::net::IRoomClient& mClient;
    size_t mTaken = 0;
};

}  // namespace cabin::test
