// The kernel's floor for a relay: plain C on a UDP socket, nothing but recvmmsg and sendmmsg;
// no framing, no acknowledgements, no rooms beyond a table. Wire: byte 0 'R' (a receiver says
// where it listens) or 'S' (a call), bytes 1-2 the room. With coalesce 0 each datagram is
// forwarded as it came; with coalesce 1 the calls one read brought for a receiver leave in one
// datagram (up to KERNEL_RELAY_BYTES), as a relay that packs a pass's calls per peer does.
// What a relay of ours costs beyond this is its own.
#pragma once

#include <netinet/in.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#define KERNEL_RELAY_ROOMS 4096
#define KERNEL_RELAY_BATCH 64
#define KERNEL_RELAY_BYTES 1500

struct KernelRelay {
    int fd;
    volatile int stop;
    unsigned long long received;
    unsigned long long forwarded;  /* datagrams sent */
    unsigned long long reads;
    int coalesce;
};

// Binds 127.0.0.1 on a free port; returns the port, 0 on failure.
static inline unsigned short kernel_relay_open(struct KernelRelay* r) {
    struct sockaddr_in a;
    socklen_t len = sizeof a;
    int buffer = 256 * 1024;
    memset(r, 0, sizeof *r);
    r->fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (r->fd < 0) return 0;
    memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    /* ENet's own socket buffers, as the room server's host has. */
    setsockopt(r->fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    setsockopt(r->fd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    if (bind(r->fd, (struct sockaddr*)&a, sizeof a) != 0) return 0;
    if (getsockname(r->fd, (struct sockaddr*)&a, &len) != 0) return 0;
    return ntohs(a.sin_port);
}

// Busy-spins, as the room server under test does, until stop is set.
static inline void kernel_relay_run(struct KernelRelay* r) {
    static struct sockaddr_in receivers[KERNEL_RELAY_ROOMS];
    static unsigned char known[KERNEL_RELAY_ROOMS];
    static unsigned char bufs[KERNEL_RELAY_BATCH][KERNEL_RELAY_BYTES];
    static unsigned char packed[KERNEL_RELAY_BATCH][KERNEL_RELAY_BYTES];
    static int slotOf[KERNEL_RELAY_ROOMS];  /* room -> its packed datagram in this read, or -1 */
    struct sockaddr_in from[KERNEL_RELAY_BATCH];
    struct iovec inv[KERNEL_RELAY_BATCH], outv[KERNEL_RELAY_BATCH];
    struct mmsghdr in[KERNEL_RELAY_BATCH], out[KERNEL_RELAY_BATCH];
    int i, n, m, sent, k;
    memset(known, 0, sizeof known);
    for (i = 0; i < KERNEL_RELAY_ROOMS; ++i) slotOf[i] = -1;
    memset(in, 0, sizeof in);
    memset(out, 0, sizeof out);
    for (i = 0; i < KERNEL_RELAY_BATCH; ++i) {
        inv[i].iov_base = bufs[i];
        inv[i].iov_len = KERNEL_RELAY_BYTES;
        in[i].msg_hdr.msg_iov = &inv[i];
        in[i].msg_hdr.msg_iovlen = 1;
        in[i].msg_hdr.msg_name = &from[i];
        out[i].msg_hdr.msg_iov = &outv[i];
        out[i].msg_hdr.msg_iovlen = 1;
        out[i].msg_hdr.msg_namelen = sizeof(struct sockaddr_in);
    }
    while (!r->stop) {
        for (i = 0; i < KERNEL_RELAY_BATCH; ++i) in[i].msg_hdr.msg_namelen = sizeof from[i];
        n = recvmmsg(r->fd, in, KERNEL_RELAY_BATCH, MSG_DONTWAIT, NULL);
        if (n <= 0) continue;
        ++r->reads;
        r->received += (unsigned long long)n;
        m = 0;
        for (i = 0; i < n; ++i) {
            unsigned room;
            if (in[i].msg_len < 3) continue;
            room = ((unsigned)bufs[i][1] | ((unsigned)bufs[i][2] << 8)) % KERNEL_RELAY_ROOMS;
            if (bufs[i][0] == 'R') {
                receivers[room] = from[i];
                known[room] = 1;
                continue;
            }
            if (!known[room]) continue;
            if (r->coalesce) {
                int slot = slotOf[room];
                if (slot >= 0 && outv[slot].iov_len + in[i].msg_len <= KERNEL_RELAY_BYTES) {
                    memcpy(packed[slot] + outv[slot].iov_len, bufs[i], in[i].msg_len);
                    outv[slot].iov_len += in[i].msg_len;
                    continue;
                }
                memcpy(packed[m], bufs[i], in[i].msg_len);
                slotOf[room] = m;
                outv[m].iov_base = packed[m];
            } else {
                outv[m].iov_base = bufs[i];
            }
            out[m].msg_hdr.msg_name = &receivers[room];
            outv[m].iov_len = in[i].msg_len;
            ++m;
        }
        for (i = 0; i < n; ++i)
            if (in[i].msg_len >= 3) slotOf[((unsigned)bufs[i][1] | ((unsigned)bufs[i][2] << 8)) % KERNEL_RELAY_ROOMS] = -1;
        for (sent = 0; sent < m; sent += k) {
            k = sendmmsg(r->fd, out + sent, (unsigned)(m - sent), 0);
            if (k <= 0) break;
        }
        r->forwarded += (unsigned long long)sent;
    }
    close(r->fd);
}
