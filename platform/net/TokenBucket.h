// TokenBucket: a budget that refills at a steady rate up to a burst, spent one cost at a time.
// The caller passes the time, so one clock read serves a whole pass of the server.
#pragma once

#include <algorithm>

namespace platform::net {

class TokenBucket {
public:
    TokenBucket() = default;
    TokenBucket(double burst, double now) : mTokens(burst), mLast(now) {}

    // Refills, then spends cost when there is enough; false (nothing spent) when there is not.
    bool Take(double now, double ratePerSecond, double burst, double cost = 1.0) {
        Refill(now, ratePerSecond, burst);
        if (mTokens < cost) return false;
        mTokens -= cost;
        return true;
    }
    // Spends cost even past empty (a refusal that still costs), down to -burst.
    void Spend(double now, double ratePerSecond, double burst, double cost = 1.0) {
        Refill(now, ratePerSecond, burst);
        mTokens = std::max(-burst, mTokens - cost);
    }
    // Refills, then tells whether cost could be spent, spending nothing.
    bool Has(double now, double ratePerSecond, double burst, double cost = 1.0) {
        Refill(now, ratePerSecond, burst);
        return mTokens >= cost;
    }
    bool Full(double now, double ratePerSecond, double burst) {
        Refill(now, ratePerSecond, burst);
        return mTokens >= burst;
    }
    double Tokens() const { return mTokens; }

private:
    void Refill(double now, double ratePerSecond, double burst) {
        if (now > mLast) mTokens = std::min(burst, mTokens + (now - mLast) * ratePerSecond);
        mLast = std::max(mLast, now);
    }

    double mTokens = 0.0;
    double mLast = 0.0;
};

}  // namespace platform::net
