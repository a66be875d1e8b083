// DatagramBatch: one kernel call for many datagrams of a room-server host's socket.
//
// ENet reads and sends one datagram per system call, and on a busy server those calls are most
// of the thread's time. ENet has no batching API, but its protocol code reaches the socket only
// through enet_socket_receive and enet_socket_send, which the shared library calls through its
// symbol table. This file defines both (Linux only): while a DatagramBatching scope is alive on
// a thread, calls on its sockets are served here, reads from datagrams fetched ahead with one
// recvmmsg and sends queued until one sendmmsg at the scope's end (or Flush()). Every other
// socket, and every call outside a scope, goes on to ENet's own functions unchanged. Where the
// library is linked so that its calls never reach us, nothing is batched and nothing breaks.
#pragma once

#include <enet/enet.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::net {

class DatagramBatch {
public:
    explicit DatagramBatch(ENetSocket socket);
    ~DatagramBatch();
    DatagramBatch(const DatagramBatch&) = delete;
    DatagramBatch& operator=(const DatagramBatch&) = delete;

    ENetSocket Socket() const { return mSocket; }
    // Datagrams fetched from the kernel that ENet has not read yet: the socket may look empty.
    bool HasPending() const { return mNextIn < mCountIn; }
    // Sends the queued datagrams. One the kernel refuses (its buffer full) is lost, as a
    // datagram ENet sent itself would be; lost counts them.
    void Flush();
    uint64_t Lost() const { return mLost; }
    // Kernel calls that read or sent datagrams, and the datagrams they carried.
    uint64_t ReceiveCalls() const { return mReceiveCalls; }
    uint64_t Received() const { return mReceived; }
    uint64_t SendCalls() const { return mSendCalls; }
    uint64_t Sent() const { return mSent; }

    // ENet's socket calls on this socket, with ENet's results: length, 0 for nothing waiting
    // (or sent nothing), -1 for an error or a datagram too long for the buffers.
    int Receive(ENetAddress* address, ENetBuffer* buffers, size_t bufferCount);
    int Send(const ENetAddress* address, const ENetBuffer* buffers, size_t bufferCount);

    // Whether ENet's calls reach this layer in this process (false off Linux, or where the
    // library binds its calls internally).
    static bool Active();

private:
    struct Slots;
    int Fill();

    ENetSocket mSocket;
    std::unique_ptr<Slots> mSlots;
    int mCountIn = 0;
    int mNextIn = 0;
    int mQueuedOut = 0;
    uint64_t mLost = 0;
    uint64_t mReceived = 0, mReceiveCalls = 0, mSent = 0, mSendCalls = 0;
};

// While alive, ENet's socket calls on this thread for the batches' sockets go through them;
// at its end every batch is flushed.
class DatagramBatching {
public:
    explicit DatagramBatching(const std::vector<std::unique_ptr<DatagramBatch>>& batches);
    ~DatagramBatching();
    DatagramBatching(const DatagramBatching&) = delete;
    DatagramBatching& operator=(const DatagramBatching&) = delete;

private:
    const std::vector<std::unique_ptr<DatagramBatch>>* mPrevious;
};

}  // namespace platform::net
