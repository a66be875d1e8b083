#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/net/Protocol.h"
#include "platform/net/WireReader.h"

using namespace platform::net;

namespace {

// The body of one Rpc message as the client writes it (after the frame header, type and delivery).
std::vector<uint8_t> RpcBody(const RpcParams& params) {
    std::vector<uint8_t> out;
    protocol::WriteRpc(out, RpcTarget::Others, 1001, "M", params);
    return std::vector<uint8_t>(out.begin() + 4, out.end());
}

// The reads follow the order in which WriteRpc lays out the body: one byte, a 32-bit number, a
// name, then the parameter count. Changing the order on one side alone shifts the later fields.
bool DecodeParams(const std::vector<uint8_t>& bytes, RpcParams& params, bool* nonFinite = nullptr) {
    WireLimits limits;
    WireReader r(bytes.data(), bytes.size());
    r.U8();
    r.I32();
    r.Str(limits.maxNameBytes);
    uint8_t count = r.U8();
    // The count is one byte, so at most 255 values are allocated whatever the input says. A failed
    // read ends the loop and leaves the later values default.
    params.assign(count, RpcValue{});
    for (RpcValue& v : params)
        if (!r.Value(limits, v)) break;
    if (nonFinite) *nonFinite = r.NonFinite();
    // Leftover bytes count as failure too, so a writer that adds something the reader doesn't
    // consume is caught.
    return r.Ok() && r.AtEnd();
}

TEST(Wire, ValuesRoundTripBitForBit) {
    const float tiny = std::numeric_limits<float>::denorm_min();
    // The explicit length 3 keeps the NUL inside the string; built from the bare literal it would
    // stop at "a".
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
        // Set apart from plain failure: ill-formed bytes leave it false, a complete vector holding
        // NaN or infinity sets it.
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
             // All 257 characters are present, making 260 bytes with the tag and length, so the
             // refusal comes from the cap and not from missing data. The length is low byte first:
             // 1 + 1 * 256.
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
        // A fresh reader is needed because r has already failed; skipping must refuse the same
        // bytes that reading does.
        WireReader skip(c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(skip.SkipValue(limits)) << c.what;
        // A failed reader stays failed and yields zeros.
        EXPECT_EQ(r.I32(), 0) << c.what;
        EXPECT_FALSE(r.Ok()) << c.what;
    }
}

}  // namespace

TEST(Wire, DeliveryValuesOutsideTheKindsAreRejected) {
    struct Case {
        uint8_t wire;
        bool ok;
        RpcDelivery expected;
    };
    for (const Case& c : {Case{0, true, RpcDelivery::Reliable}, Case{1, true, RpcDelivery::Latest},
                          Case{2, false, {}}, Case{255, false, {}}}) {
        RpcDelivery d = RpcDelivery::Reliable;
        EXPECT_EQ(protocol::DeliveryFromWire(c.wire, d), c.ok) << int(c.wire);
        if (c.ok) {
            EXPECT_EQ(d, c.expected) << int(c.wire);
        }
    }
}

TEST(Wire, PacketsAreRunsOfOneDeliveryInSendingOrder) {
    // R = reliable call, L = Latest call, J = a non-call message (always reliable).
    std::vector<uint8_t> out;
    std::vector<size_t> ends;
    auto call = [&](RpcDelivery d) {
        protocol::WriteRpc(out, RpcTarget::Others, 1001, "M", {int32_t(7)}, d);
        ends.push_back(out.size());
    };
    call(RpcDelivery::Reliable);
    call(RpcDelivery::Latest);
    call(RpcDelivery::Latest);
    protocol::WriteJoinRoom(out, "ROOM");
    ends.push_back(out.size());
    call(RpcDelivery::Reliable);
    call(RpcDelivery::Latest);
    const uint8_t body = 0;
    protocol::WriteRpcRelay(out, RpcDelivery::Latest, 2, &body, 1);
    ends.push_back(out.size());

    struct Packet {
        size_t from, to;
        bool reliable;
    };
    std::vector<Packet> packets;
    auto collect = [&](const uint8_t* data, size_t size, bool reliable) {
        size_t from = static_cast<size_t>(data - out.data());
        packets.push_back({from, from + size, reliable});
    };
    EXPECT_EQ(protocol::CutPackets(out, 0, 1 << 16, SIZE_MAX, collect), out.size());
    // The seven messages run R, LL, JR, LL, with the relayed call counted by its own delivery:
    // ends[2] to ends[4] joins the room request and the reliable call, as both are reliable.
    std::vector<Packet> expected = {
        {0, ends[0], true}, {ends[0], ends[2], false}, {ends[2], ends[4], true}, {ends[4], ends[6], false}};
    ASSERT_EQ(packets.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(packets[i].from, expected[i].from) << i;
        EXPECT_EQ(packets[i].to, expected[i].to) << i;
        EXPECT_EQ(packets[i].reliable, expected[i].reliable) << i;
    }

    // A chunk smaller than two messages puts each in its own packet; the budget stops early.
    size_t one = ends[0];
    packets.clear();
    // The budget ends[1] covers exactly two messages, so cutting stops there although a third
    // message, also Latest, follows.
    EXPECT_EQ(protocol::CutPackets(out, 0, one + 1, ends[1], collect), ends[1]);
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[1].from, ends[0]);
    EXPECT_EQ(packets[1].to, ends[1]);
    EXPECT_FALSE(packets[1].reliable);
}

TEST(Wire, NamesMustBePrintable) {
    struct Case {
        std::string name;
        bool printable;
    };
    const Case cases[] = {
        {"DUSK417", true},
        {"", true},
        {"Zoë the Director", true},      // two-byte UTF-8
        {"\xe2\x9c\x93 ok", true},        // three-byte UTF-8
        {std::string("A\0B", 3), false},  // NUL
        {"A\x1b[2JB", false},             // ESC
        {"tab\there", false},
        {"del\x7f", false},
        {"\xff", false},                  // not UTF-8 at all
        {"\xc3", false},                  // a sequence cut short
        {"\xc0\xaf", false},              // an over-long form of '/'
        {"\xc2\x85", false},              // a C1 control (NEL)
        {"\xed\xa0\x80", false},          // a UTF-16 surrogate
        {"\xc2\x9b" "31m", false},          // a C1 control sequence introducer
        {"abc\xe2\x80\xae" "txt.exe", false}, // a right-to-left override
        {"one\xe2\x80\xa8two", false},       // a line separator
        {"\xe2\x81\xa6x\xe2\x81\xa9", false}, // an isolate
    };
    for (const Case& c : cases) EXPECT_EQ(IsPrintableName(c.name), c.printable) << ::testing::PrintToString(c.name);
}

TEST(Wire, OutsideTextIsPrintedWithItsControlsEscaped) {
    EXPECT_EQ(Escaped("DUSK417"), "DUSK417");
    EXPECT_EQ(Escaped("Zo\xc3\xab"), "Zo\xc3\xab");
    EXPECT_EQ(Escaped("A\x1b[2J"), "A\\x1b[2J");
    EXPECT_EQ(Escaped("\xc2\x9b"), "\\u009b");
    EXPECT_EQ(Escaped("a\xe2\x80\xae" "b"), "a\\u202eb");
    EXPECT_EQ(Escaped("\xff\\"), "\\xff\\\\");
    for (const char* s : {"A\x1b[2J", "\xc2\x9b", "a\xe2\x80\xae" "b", "\xff", "x\xe2\x80\xa8"})
        EXPECT_TRUE(IsPrintableName(Escaped(s))) << s;
}
