#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "platform/net/Protocol.h"
#include "platform/net/WireReader.h"

using namespace platform::net;

namespace {

// The body of one Rpc message as the client writes it (after the frame header and type).
std::vector<uint8_t> RpcBody(const RpcParams& params) {
    std::vector<uint8_t> out;
    protocol::WriteRpc(out, RpcTarget::Others, 1001, "M", params);
    return std::vector<uint8_t>(out.begin() + 3, out.end());
}

bool DecodeParams(const std::vector<uint8_t>& bytes, RpcParams& params, bool* nonFinite = nullptr) {
    WireLimits limits;
    WireReader r(bytes.data(), bytes.size());
    r.U8();
    r.I32();
    r.Str(limits.maxNameBytes);
    uint8_t count = r.U8();
    params.assign(count, RpcValue{});
    for (RpcValue& v : params)
        if (!r.Value(limits, v)) break;
    if (nonFinite) *nonFinite = r.NonFinite();
    return r.Ok() && r.AtEnd();
}

TEST(Wire, ValuesRoundTripBitForBit) {
    const float tiny = std::numeric_limits<float>::denorm_min();
    RpcParams params = {int32_t(-1), true, false, std::string("a\0b", 3),
                        glm::vec3(tiny, -0.0f, std::numeric_limits<float>::max()),
                        std::vector<glm::vec3>{{1, 2, 3}}};
    RpcParams back;
    ASSERT_TRUE(DecodeParams(RpcBody(params), back));
    EXPECT_EQ(back, params);
    EXPECT_EQ(std::get<std::string>(back[3]).size(), 3u);
}

TEST(Wire, MalformedValuesFailWithoutReadingPastTheEnd) {
    WireLimits limits;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;  // one tagged value
        bool nonFinite;
    };
    auto f32 = [](float v) {
        uint8_t b[4];
        std::memcpy(b, &v, 4);
        return std::vector<uint8_t>(b, b + 4);
    };
    auto vec = [&](float x, float y, float z) {
        std::vector<uint8_t> out = {3};
        for (float v : {x, y, z}) {
            auto b = f32(v);
            out.insert(out.end(), b.begin(), b.end());
        }
        return out;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Case> cases = {
        {"empty", {}, false},
        {"unknown tag", {9, 0, 0, 0, 0}, false},
        {"truncated int", {0, 1, 2}, false},
        {"bool other than 0 or 1", {1, 2}, false},
        {"string longer than its bytes", {2, 10, 0, 'a', 'b'}, false},
        {"string over the cap", [] {
             std::vector<uint8_t> b = {2, 1, 1};  // 257 bytes
             b.resize(3 + 257, 'x');
             return b;
         }(), false},
        {"array count over the cap", {4, 65, 0}, false},
        {"array shorter than its count", {4, 2, 0, 0, 0, 0, 0}, false},
        {"NaN component", vec(0, nan, 0), true},
        {"infinite component", vec(-inf, 0, 0), true},
    };
    for (const Case& c : cases) {
        WireReader r(c.bytes.data(), c.bytes.size());
        RpcValue v;
        EXPECT_FALSE(r.Value(limits, v)) << c.what;
        EXPECT_EQ(r.NonFinite(), c.nonFinite) << c.what;
        WireReader skip(c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(skip.SkipValue(limits)) << c.what;
        // A failed reader stays failed and yields zeros.
        EXPECT_EQ(r.I32(), 0) << c.what;
        EXPECT_FALSE(r.Ok()) << c.what;
    }
}

}  // namespace
