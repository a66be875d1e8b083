/*
 * Serves ENet's socket reads and writes from arrays of 64 datagram slots, so that one kernel call
 * can move many. The enet_socket_ functions at the end look for the socket in the thread's current
 * list of batches, and pass the call on to the next definition when it is not there. Receive hands
 * out one slot per call and refills when none is left; Send copies into the next free slot, and
 * Flush empties the queue. DatagramBatching installs the list and flushes it when the scope ends.
 * Off Linux the class shrinks to stubs.
 */
#include "platform/net/DatagramBatch.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

namespace platform::net {

namespace {

// Enough for ENet's largest datagram; a batch of 64 takes most of a pass's reads in one call.
constexpr size_t cSlotBytes = ENET_PROTOCOL_MAXIMUM_MTU;
constexpr int cSlots = 64;

// Borrowed from the caller of the scope, so that vector must outlive it. Being per thread, a scope
// here leaves other threads' calls alone.
thread_local const std::vector<std::unique_ptr<DatagramBatch>>* tBatches = nullptr;

DatagramBatch* BatchOf(ENetSocket socket) {
    if (!tBatches) return nullptr;
    for (const auto& batch : *tBatches)
        if (batch && batch->Socket() == socket) return batch.get();
    return nullptr;
}

}  // namespace

#if defined(__linux__)

// The message headers hold pointers into the neighbouring arrays, so a Slots object must stay at
// one address for its whole life; the batch keeps it on the heap.
struct DatagramBatch::Slots {
    std::array<mmsghdr, cSlots> in{}, out{};
    std::array<iovec, cSlots> inVec{}, outVec{};
    std::array<sockaddr_in, cSlots> inFrom{}, outTo{};
    std::array<std::array<uint8_t, cSlotBytes>, cSlots> inData{}, outData{};
};

// Send headers are wired once, because only the length and destination change per datagram. Fill
// rebuilds the receive headers each time.
DatagramBatch::DatagramBatch(ENetSocket socket) : mSocket(socket), mSlots(std::make_unique<Slots>()) {
    Slots& s = *mSlots;
    for (int i = 0; i < cSlots; ++i) {
        s.inVec[i] = {s.inData[i].data(), cSlotBytes};
        s.outVec[i] = {s.outData[i].data(), 0};
        s.out[i].msg_hdr.msg_name = &s.outTo[i];
        s.out[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
        s.out[i].msg_hdr.msg_iov = &s.outVec[i];
        s.out[i].msg_hdr.msg_iovlen = 1;
    }
}

DatagramBatch::~DatagramBatch() = default;

int DatagramBatch::Fill() {
    Slots& s = *mSlots;
    for (int i = 0; i < cSlots; ++i) {
        msghdr& h = s.in[i].msg_hdr;
        // The kernel writes the address length and flags back into the header, so it is reset
        // before each call.
        h = {};
        h.msg_name = &s.inFrom[i];
        h.msg_namelen = sizeof(sockaddr_in);
        h.msg_iov = &s.inVec[i];
        h.msg_iovlen = 1;
    }
    // Emptied before the call, so a failed read leaves nothing pending.
    mCountIn = mNextIn = 0;
    int n;
    do {
        n = ::recvmmsg(mSocket, s.in.data(), cSlots, MSG_DONTWAIT, nullptr);
    } while (n < 0 && errno == EINTR);
    // An empty socket is the normal end of reading and gives 0; other errors give -1.
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    ++mReceiveCalls;
    mReceived += static_cast<uint64_t>(n);
    mCountIn = n;
    return n;
}

int DatagramBatch::Receive(ENetAddress* address, ENetBuffer* buffers, size_t bufferCount) {
    // After a fetch of 10 datagrams, this call and the next nine are served without another system
    // call.
    if (!HasPending()) {
        const int got = Fill();
        if (got <= 0) return got;
    }
    Slots& s = *mSlots;
    // The slot is used up before the checks below, so a datagram that fails them is dropped and
    // not offered again.
    const int i = mNextIn++;
    const msghdr& h = s.in[i].msg_hdr;
    if (h.msg_flags & MSG_TRUNC) return -1;
    if (address) {
        // ENet keeps the host in network byte order but the port in host order, so only the port
        // is converted.
        address->host = s.inFrom[i].sin_addr.s_addr;
        address->port = ntohs(s.inFrom[i].sin_port);
    }
    // Scattered over the caller's buffers; one too small for the datagram fails as ENet's would.
    size_t left = s.in[i].msg_len, from = 0;
    for (size_t b = 0; b < bufferCount && left > 0; ++b) {
        // A 100-byte datagram over two 60-byte buffers is copied as 60 and then 40.
        const size_t take = std::min(left, buffers[b].dataLength);
        std::memcpy(buffers[b].data, s.inData[i].data() + from, take);
        from += take;
        left -= take;
    }
    if (left > 0) return -1;
    return static_cast<int>(s.in[i].msg_len);
}

int DatagramBatch::Send(const ENetAddress* address, const ENetBuffer* buffers, size_t bufferCount) {
    size_t total = 0;
    for (size_t b = 0; b < bufferCount; ++b) total += buffers[b].dataLength;
    if (total > cSlotBytes || !address) return -1;
    // Flush leaves the queue at zero, so the index taken next stays within the slots.
    if (mQueuedOut == cSlots) Flush();
    Slots& s = *mSlots;
    const int i = mQueuedOut++;
    size_t at = 0;
    for (size_t b = 0; b < bufferCount; ++b) {
        // Copied now, because ENet may reuse its buffers before the queue is sent.
        std::memcpy(s.outData[i].data() + at, buffers[b].data, buffers[b].dataLength);
        at += buffers[b].dataLength;
    }
    s.outVec[i].iov_len = total;
    s.outTo[i] = {};
    s.outTo[i].sin_family = AF_INET;
    s.outTo[i].sin_addr.s_addr = address->host;
    s.outTo[i].sin_port = htons(address->port);
    // Means queued, not sent: a later refusal by the kernel shows only in Lost().
    return static_cast<int>(total);
}

void DatagramBatch::Flush() {
    Slots& s = *mSlots;
    int done = 0;
    while (done < mQueuedOut) {
        // The kernel may take fewer than asked, and reports an error only when the first one
        // fails. With 10 queued and the fourth refused, the calls return 3, then -1, then 6: nine
        // are sent and one is lost.
        const int n = ::sendmmsg(mSocket, s.out.data() + done, static_cast<unsigned>(mQueuedOut - done), MSG_NOSIGNAL);
        if (n > 0) {
            ++mSendCalls;
            mSent += static_cast<uint64_t>(n);
            done += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The send buffer is full: the rest would be refused too.
            mLost += static_cast<uint64_t>(mQueuedOut - done);
            break;
        } else {
            ++mLost;  // this destination refused; the others still go
            ++done;
        }
    }
    mQueuedOut = 0;
}

namespace {

template <typename F>
F Next(const char* name) {
    // RTLD_NEXT searches past this object; a plain lookup could find our own function and recurse
    // for ever.
    auto* next = reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
    if (!next) {
        std::fprintf(stderr, "NETWORK: the ENet library's %s was not found: %s\n", name, ::dlerror());
        std::abort();
    }
    return next;
}

using SendFn = int (*)(ENetSocket, const ENetAddress*, const ENetBuffer*, size_t);
using ReceiveFn = int (*)(ENetSocket, ENetAddress*, ENetBuffer*, size_t);

}  // namespace

bool DatagramBatch::Active() {
    // Both symbols must resolve to the functions defined here. The answer is worked out once and
    // kept.
    static const bool active = ::dlsym(RTLD_DEFAULT, "enet_socket_send") == reinterpret_cast<void*>(&enet_socket_send) &&
                               ::dlsym(RTLD_DEFAULT, "enet_socket_receive") == reinterpret_cast<void*>(&enet_socket_receive);
    return active;
}

#else  // no recvmmsg: every call goes to ENet unchanged

struct DatagramBatch::Slots {};
DatagramBatch::DatagramBatch(ENetSocket socket) : mSocket(socket) {}
DatagramBatch::~DatagramBatch() = default;
int DatagramBatch::Fill() { return 0; }
int DatagramBatch::Receive(ENetAddress*, ENetBuffer*, size_t) { return -1; }
int DatagramBatch::Send(const ENetAddress*, const ENetBuffer*, size_t) { return -1; }
void DatagramBatch::Flush() {}
bool DatagramBatch::Active() { return false; }

#endif

// Remembers the outer list, so scopes may nest; while the inner one lives, only its batches are
// searched.
DatagramBatching::DatagramBatching(const std::vector<std::unique_ptr<DatagramBatch>>& batches) : mPrevious(tBatches) {
#if defined(__linux__)
    tBatches = &batches;
#else
    (void)batches;
#endif
}

DatagramBatching::~DatagramBatching() {
    // Flushing comes before the outer list is restored, since it walks tBatches. Nested scopes
    // must therefore end in reverse order.
    if (tBatches)
        for (const auto& batch : *tBatches)
            if (batch) batch->Flush();
    tBatches = mPrevious;
}

}  // namespace platform::net

#if defined(__linux__)
// ENet's own entry points, taken over for the sockets of a batching scope.
extern "C" int enet_socket_send(ENetSocket socket, const ENetAddress* address, const ENetBuffer* buffers, size_t count) {
    if (platform::net::DatagramBatch* batch = platform::net::BatchOf(socket)) return batch->Send(address, buffers, count);
    // Looked up on the first call that needs it, then reused.
    static const auto next = platform::net::Next<platform::net::SendFn>("enet_socket_send");
    return next(socket, address, buffers, count);
}

extern "C" int enet_socket_receive(ENetSocket socket, ENetAddress* address, ENetBuffer* buffers, size_t count) {
    if (platform::net::DatagramBatch* batch = platform::net::BatchOf(socket)) return batch->Receive(address, buffers, count);
    static const auto next = platform::net::Next<platform::net::ReceiveFn>("enet_socket_receive");
    return next(socket, address, buffers, count);
}
#endif
