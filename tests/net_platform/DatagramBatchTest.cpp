// ENet's socket calls on a batched socket: read ahead in one call, handed out one by one in
// order with their senders; sends held until the batch is flushed; other sockets untouched.
#include <gtest/gtest.h>

#include <poll.h>

#include <string>
#include <vector>

#include "platform/net/DatagramBatch.h"
#include "platform/net/EnetLibrary.h"

using namespace platform::net;

namespace {

struct Socket {
    ENetSocket fd = ENET_SOCKET_NULL;
    ENetAddress address{};
    Socket() {
        fd = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = 0;
        EXPECT_EQ(enet_socket_bind(fd, &address), 0);
        enet_socket_get_address(fd, &address);
        enet_socket_set_option(fd, ENET_SOCKOPT_NONBLOCK, 1);
    }
    ~Socket() { enet_socket_destroy(fd); }
};

int SendText(const Socket& from, const Socket& to, const std::string& text) {
    ENetBuffer buffer{const_cast<char*>(text.data()), text.size()};
    return enet_socket_send(from.fd, &to.address, &buffer, 1);
}

// What the socket holds now, or "" (-1: an error) once it is empty.
std::string ReceiveText(const Socket& at, ENetAddress* from = nullptr, size_t room = 4096) {
    std::vector<char> data(room);
    ENetBuffer buffer{data.data(), data.size()};
    ENetAddress sender{};
    const int got = enet_socket_receive(at.fd, &sender, &buffer, 1);
    if (from) *from = sender;
    return got < 0 ? "-1" : std::string(data.data(), static_cast<size_t>(got));
}

void WaitReadable(const Socket& s) {
    pollfd p{s.fd, POLLIN, 0};
    ::poll(&p, 1, 1000);
}

class DatagramBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(EnetLibrary::Acquire());
        if (!DatagramBatch::Active()) GTEST_SKIP() << "ENet's socket calls do not reach the batching layer here";
    }
    void TearDown() override { EnetLibrary::Release(); }
};

}  // namespace

TEST_F(DatagramBatchTest, ReadAheadKeepsOrderAndSenders) {
    Socket server, a, b;
    std::vector<std::unique_ptr<DatagramBatch>> batches;
    batches.push_back(std::make_unique<DatagramBatch>(server.fd));
    SendText(a, server, "a1");
    SendText(b, server, "b1");
    SendText(a, server, std::string(100, 'x'));  // too long for the reader's buffer below
    SendText(a, server, "a2");
    WaitReadable(server);
    DatagramBatching scope(batches);
    ENetAddress from{};
    EXPECT_EQ(ReceiveText(server, &from), "a1");
    EXPECT_EQ(from.port, a.address.port);
    EXPECT_TRUE(batches[0]->HasPending()) << "the rest was read in the same call";
    EXPECT_EQ(ReceiveText(server, &from), "b1");
    EXPECT_EQ(from.port, b.address.port);
    EXPECT_EQ(ReceiveText(server, nullptr, 10), "-1");
    EXPECT_EQ(ReceiveText(server, &from), "a2");
    EXPECT_EQ(from.host, a.address.host);
    EXPECT_FALSE(batches[0]->HasPending());
    EXPECT_EQ(ReceiveText(server), "");
    EXPECT_EQ(batches[0]->ReceiveCalls(), 1u);
    EXPECT_EQ(batches[0]->Received(), 4u);
}

TEST_F(DatagramBatchTest, SendsWaitForTheFlushAndOtherSocketsAreUntouched) {
    Socket server, client, other;
    std::vector<std::unique_ptr<DatagramBatch>> batches;
    batches.push_back(std::make_unique<DatagramBatch>(server.fd));
    {
        DatagramBatching scope(batches);
        EXPECT_EQ(SendText(server, client, "one"), 3);
        EXPECT_EQ(SendText(server, client, "two"), 3);
        EXPECT_EQ(SendText(other, client, "direct"), 6);  // not batched: leaves at once
        WaitReadable(client);
        EXPECT_EQ(ReceiveText(client), "direct");
        EXPECT_EQ(ReceiveText(client), "") << "the batched sends are still queued";
        // More than one call's worth queues on, in order.
        for (int i = 0; i < 100; ++i) SendText(server, client, "n" + std::to_string(i));
    }
    WaitReadable(client);
    EXPECT_EQ(ReceiveText(client), "one");
    EXPECT_EQ(ReceiveText(client), "two");
    for (int i = 0; i < 100; ++i) EXPECT_EQ(ReceiveText(client), "n" + std::to_string(i));
    EXPECT_EQ(batches[0]->Lost(), 0u);
    // Outside a scope the server's socket sends straight away.
    EXPECT_EQ(SendText(server, client, "late"), 4);
    WaitReadable(client);
    EXPECT_EQ(ReceiveText(client), "late");
}
