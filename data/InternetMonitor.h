// InternetMonitor: probes connectivity every mPingInterval seconds and raises InternetIsUp or
// InternetIsDown when the status changes. A probe that has not answered after mWaitingTime
// seconds counts as down. The probed address is configuration and starts empty, which keeps
// the monitor from sending anything and reports the internet down. Probes never block: each
// frame polls the one in flight (see PingProbe). Times are real (unscaled) seconds.
#pragma once

#include <memory>
#include <string>

#include "data/PingProbe.h"
#include "platform/core/EnumNames.h"
#include "platform/core/Event.h"
#include "services/TelvoSingleton.h"

enum class eInternetStatus { INTERNET_UNKNOWN = 0, INTERNET_DOWN = 1, INTERNET_UP = 2 };
CABIN_ENUM_NAMES(eInternetStatus, {eInternetStatus::INTERNET_UNKNOWN, "INTERNET_UNKNOWN"},
                 {eInternetStatus::INTERNET_DOWN, "INTERNET_DOWN"}, {eInternetStatus::INTERNET_UP, "INTERNET_UP"});

class InternetMonitor : public TelvoSingleton<InternetMonitor> {
public:
    platform::Event<> InternetIsDown;
    platform::Event<> InternetIsUp;

    std::string mPingAddress;   // numeric IPv4/IPv6; empty: off
    int mProbePort = 80;        // for the TCP probe where ICMP echo is not allowed
    float mWaitingTime = 20.0f;
    float mPingInterval = 15.0f;

    eInternetStatus InternetStatus = eInternetStatus::INTERNET_UNKNOWN;

    template <class V>
    void Fields(V& v) {
        TelvoSingleton::Fields(v);
        v("mPingAddress", mPingAddress);
        v("mProbePort", mProbePort);
        v("mWaitingTime", mWaitingTime);
        v("mPingInterval", mPingInterval);
    }

    void Start() override;
    void Update() override;

    // Whether a probe is worth starting: an address is configured.
    bool InternetMayBeReachable() const;
    bool IsProbing() const { return mPing != nullptr; }

private:
    void SetStatus(eInternetStatus status);

    std::unique_ptr<PingProbe> mPing;
    double mPingStartTime = 0;
    double mPingResponseTime = -15;
    std::string mLastProbeError;
};
