// NetService: a device's room-service client, pumped once per frame in the runtime's network
// dispatch phase. The app gives each device its client (in-process or ENet); game code reaches
// it through the current runtime.
#pragma once

#include <memory>

#include "platform/core/Runtime.h"
#include "platform/net/RoomClient.h"

namespace platform::net {

class NetService : public RuntimeService {
public:
    explicit NetService(Runtime&) {}
    void SetClient(std::unique_ptr<IRoomClient> client) { mClient = std::move(client); }
    IRoomClient* Client() const { return mClient.get(); }
    void Dispatch() override {
        if (mClient) mClient->Service();
    }

    // The current device's client, or nullptr when it has none.
    static IRoomClient* Current() {
        Runtime* rt = Runtime::Current();
        NetService* service = rt ? rt->FindService<NetService>() : nullptr;
        return service ? service->Client() : nullptr;
    }

private:
    std::unique_ptr<IRoomClient> mClient;
};

}  // namespace platform::net
