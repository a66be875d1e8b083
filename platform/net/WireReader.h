// Bounds-checked decoding of wire values. Every read checks the remaining length; after the
// first failure the reader stays failed and every further read yields zero, so a decoder can
// read a whole message and test Ok() once at the end.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/net/RpcValue.h"
#include "platform/net/WireLimits.h"

namespace platform::net {

class WireReader {
public:
    WireReader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    bool Ok() const { return !mFailed; }
    bool AtEnd() const { return mPos == mSize; }
    size_t Position() const { return mPos; }
    size_t Remaining() const { return mFailed ? 0 : mSize - mPos; }
    const uint8_t* Here() const { return mData + mPos; }
    // Marks the message bad (a value out of range, a non-finite vector).
    void Fail() { mFailed = true; }
    bool NonFinite() const { return mNonFinite; }

    // Inline: the relay reads several of these per call.
    uint8_t U8() { return Need(1) ? mData[mPos++] : 0; }
    uint16_t U16() {
        if (!Need(2)) return 0;
        uint16_t v = static_cast<uint16_t>(mData[mPos] | (mData[mPos + 1] << 8));
        mPos += 2;
        return v;
    }
    int32_t I32() {
        if (!Need(4)) return 0;
        uint32_t u = static_cast<uint32_t>(mData[mPos]) | (static_cast<uint32_t>(mData[mPos + 1]) << 8) |
                     (static_cast<uint32_t>(mData[mPos + 2]) << 16) | (static_cast<uint32_t>(mData[mPos + 3]) << 24);
        mPos += 4;
        return static_cast<int32_t>(u);
    }
    float F32() {
        uint32_t u = static_cast<uint32_t>(I32());
        float v;
        std::memcpy(&v, &u, 4);
        return v;
    }
    // A string of at most maxBytes; longer fails.
    std::string_view Str(size_t maxBytes);
    glm::vec3 Vec3();  // a non-finite component fails and sets NonFinite()
    glm::quat Quat();
    bool Skip(size_t bytes);

    // One tagged parameter; SkipValue only checks it (the relay path, no allocation).
    bool Value(const WireLimits& limits, RpcValue& out);
    bool SkipValue(const WireLimits& limits);

private:
    bool Need(size_t bytes) {
        if (mFailed || mSize - mPos < bytes) {
            mFailed = true;
            return false;
        }
        return true;
    }

    const uint8_t* mData;
    size_t mSize;
    size_t mPos = 0;
    bool mFailed = false;
    bool mNonFinite = false;
};

}  // namespace platform::net
