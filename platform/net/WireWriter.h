// Little-endian encoding of wire values into a byte buffer.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/net/RpcValue.h"

namespace platform::net {

class WireWriter {
public:
    explicit WireWriter(std::vector<uint8_t>& out) : mOut(out) {}

    void U8(uint8_t v) { mOut.push_back(v); }
    void U16(uint16_t v) {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void I32(int32_t v) {
        uint32_t u = static_cast<uint32_t>(v);
        uint8_t b[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
                        static_cast<uint8_t>(u >> 24)};
        Bytes(b, 4);
    }
    void F32(float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        I32(static_cast<int32_t>(u));
    }
    // Callers keep strings within the caps; the length field is 16 bits.
    void Str(std::string_view s) {
        U16(static_cast<uint16_t>(s.size()));
        Bytes(s.data(), s.size());
    }
    void Vec3(const glm::vec3& v) {
        F32(v.x);
        F32(v.y);
        F32(v.z);
    }
    void Quat(const glm::quat& q) {
        F32(q.x);
        F32(q.y);
        F32(q.z);
        F32(q.w);
    }
    void Value(const RpcValue& value);
    void Bytes(const void* data, size_t size) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        mOut.insert(mOut.end(), p, p + size);
    }
    size_t Size() const { return mOut.size(); }
    // Overwrites a 16-bit field written earlier (message lengths).
    void PatchU16(size_t at, uint16_t v) {
        mOut[at] = static_cast<uint8_t>(v);
        mOut[at + 1] = static_cast<uint8_t>(v >> 8);
    }

private:
    std::vector<uint8_t>& mOut;
};

// Parameter tags on the wire.
enum class WireTag : uint8_t { Int32 = 0, Bool = 1, String = 2, Vec3 = 3, Vec3Array = 4 };

}  // namespace platform::net
