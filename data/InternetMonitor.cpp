/*
 * Keeps at most one probe in flight and turns its outcome into a status. Update starts a probe
 * when the interval since the last one ended has passed, and polls it in the same frame. SetStatus
 * raises events on a change alone, so repeating a status is harmless.
 */
#include "data/InternetMonitor.h"

#include "platform/content/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

CABIN_REGISTER_COMPONENT(InternetMonitor);

void InternetMonitor::Start() {
    mPing.reset();
    InternetStatus = eInternetStatus::INTERNET_UNKNOWN;
    mPingStartTime = 0;
    mPingResponseTime = -mPingInterval;  // the first probe starts at once
}

bool InternetMonitor::InternetMayBeReachable() const { return !mPingAddress.empty(); }

void InternetMonitor::SetStatus(eInternetStatus status) {
    if (InternetStatus == status) return;
    InternetStatus = status;
    if (status == eInternetStatus::INTERNET_UP) InternetIsUp.Invoke();
    if (status == eInternetStatus::INTERNET_DOWN) InternetIsDown.Invoke();
}

void InternetMonitor::Update() {
    const double now = platform::Time::realtimeSinceStartup();
    if (!mPing && now - mPingResponseTime >= mPingInterval) {
        if (InternetMayBeReachable()) {
            std::string error;
            mPing = PingProbe::Start(mPingAddress, static_cast<uint16_t>(mProbePort), error);
            mPingStartTime = now;
            // A failed start is tried again next frame, so a reason is logged just when it differs
            // from the last.
            if (!mPing && error != mLastProbeError) {
                platform::Log::Warning("INTERNET MONITOR: cannot probe " + mPingAddress + ": " + error);
                mLastProbeError = error;
            }
            if (!mPing) SetStatus(eInternetStatus::INTERNET_DOWN);
        } else {
            SetStatus(eInternetStatus::INTERNET_DOWN);
        }
    }
    if (!mPing) return;
    if (mPing->Poll() != PingProbe::State::Answered) {
        // A Failed probe waits out mWaitingTime like a pending one. With 20 and 15 seconds, a
        // probe begun at 100 and unanswered gives down at 120, and the next begins at 135.
        if (now - mPingStartTime < mWaitingTime) return;
        SetStatus(eInternetStatus::INTERNET_DOWN);
    } else {
        SetStatus(eInternetStatus::INTERNET_UP);
    }
    mPing.reset();
    mPingResponseTime = now;
}
