// EnetRoomClient: a device's client of a RoomServer over UDP (ENet). Calls and requests are
// queued and sent together from Service() (or Flush()), so one frame's calls share datagrams.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/net/RoomClientBase.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

namespace platform::net {

struct EnetClientSettings {
    std::string serverHost = "127.0.0.1";
    uint16_t serverPort = 7777;
    std::string nickName;
    uint32_t timeoutMs = 5000;      // no acknowledgement for this long: ClientTimeout
    // Keeps an idle connection's time-out honest; each ping is a datagram both ways, which is
    // what thousands of idle clients cost a server (every 4 s: 20,000 of them about 5% of its
    // core). A dead server is noticed within this plus the time-out.
    uint32_t pingIntervalMs = 4000;
    uint32_t mtu = 0;  // datagram size; 0 keeps ENet's default (see RoomServerSettings::mtu)
    // More servers of the same region: after a connect fails or a server stops answering, the
    // next Connect() goes to the next one, in turn.
    std::vector<std::pair<std::string, uint16_t>> otherServers;
    WireLimits limits;
};

class EnetRoomClient : public RoomClientBase {
public:
    explicit EnetRoomClient(EnetClientSettings settings = {});
    ~EnetRoomClient() override;
    EnetRoomClient(const EnetRoomClient&) = delete;
    EnetRoomClient& operator=(const EnetRoomClient&) = delete;

    bool Connect(std::string_view fixedRegion) override;
    void Disconnect() override;
    bool CreateRoom(std::string_view name, int maxPlayers) override;
    bool JoinRoom(std::string_view name) override;
    bool LeaveRoom() override;
    void Service() override;
    // Sends what is queued now, without receiving (latency-sensitive senders).
    void Flush();

    const EnetClientSettings& Settings() const { return mSettings; }
    uint64_t MalformedDropped() const { return mMalformedDropped; }
    uint64_t SendFailures() const { return mSendFailures; }  // packets ENet would not queue (freed)

protected:
    void SendInstantiate(const NetObjectInfo& object) override;
    void SendRpc(int viewId, std::string_view method, RpcTarget target, const RpcParams& params,
                 RpcDelivery delivery) override;

private:
    void HandleEvent(_ENetEvent& event);
    void HandlePacket(const uint8_t* data, size_t size);
    bool HandleMessage(const uint8_t* data, size_t size);
    void QueueLocal(RoomEvent event);
    void ReportDisconnect(DisconnectCause cause);
    void PackOut();
    void CloseTransport();
    // A new ENet connection to the server's host on port, after its challenge; false (nothing
    // open) when it fails. On a first connection the answer may send the client to another port.
    bool OpenTransport(uint16_t port, bool mayRedirect);
    // Asks for the challenge again while no answer came; opens ENet's connection once one did.
    void ServiceChallenge();
    static int InterceptChallenge(_ENetHost* host, _ENetEvent* event);
    // The server (or worker) for the room asked for is at host and port: go there and ask again.
    bool MoveTo(uint32_t host, uint16_t port);

    EnetClientSettings mSettings;
    _ENetHost* mHost = nullptr;
    // The challenge before ENet's handshake (ConnectChallenge.h).
    bool mChallenging = false;
    bool mMayRedirect = false;
    uint16_t mChallengePort = 0;
    uint32_t mCookie = 0;
    uint16_t mAnsweredPort = 0;
    bool mAnswered = false;
    double mChallengeSentAt = 0.0;
    double mChallengeStartedAt = 0.0;
    _ENetPeer* mPeer = nullptr;
    bool mTransportUp = false;  // the ENet connection is established
    bool mLibrary = false;
    uint64_t mTransportGeneration = 0;  // bumped when the host closes, so loops over it stop
    std::string mRegionAsked;
    std::vector<uint8_t> mRoomRequest;  // the create or join awaiting an answer, to ask again after a move
    bool mMoving = false;               // connecting to another worker: Hello and the request go on connect
    int mMoves = 0;                     // moves for the current request (a server bouncing it is broken)
    uint32_t mServerAddress = 0;        // the server host, resolved once at Connect
    size_t mServerTurn = 0;             // which of the servers the next Connect() tries (0: serverHost)
    std::vector<uint8_t> mOut;            // messages not yet handed to ENet
    std::deque<RoomEvent> mLocalEvents;   // outcomes known without the server (delivered next)
    uint64_t mMalformedDropped = 0;
    uint64_t mSendFailures = 0;
};

}  // namespace platform::net
