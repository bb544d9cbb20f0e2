#include "ReceiveThread.h"

#include "SystemError.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

namespace tervane::rivulet {

namespace {
// How long the thread lets datagrams gather once the socket ran dry: a wake-up per datagram
// costs more than the datagram. At most 1 ms, and never more than an eighth of the time the
// granted receive buffer lasts at 10 Gbit/s, so even a small buffer never overflows meanwhile.
constexpr long kMostSettleNs = 1'000'000;
constexpr long kFastestBytesPerUs = 1250;

long settleNsFor(int receiveBufferBytes) {
    const long ns = long(receiveBufferBytes) / 8 * 1000 / kFastestBytesPerUs;
    return ns < kMostSettleNs ? ns : kMostSettleNs;
}
} // namespace

ReceiveThread::ReceiveThread(Socket& socket, ReceiveBuffer* slots, std::size_t slotCount)
    : m_socket(socket), m_slots(slots), m_slotCount(slotCount), m_settleNs(settleNsFor(socket.receiveBufferBytes())) {
    for (std::size_t k = 0; k < kBatch; ++k) {
        m_messages[k].msg_hdr.msg_iov = &m_vectors[k];
        m_messages[k].msg_hdr.msg_iovlen = 1;
    }
}

ReceiveThread::~ReceiveThread() { stop(); }

void ReceiveThread::stop() {
    m_stopRequested.store(true, std::memory_order_release);
    // Wakes a read blocked on the socket: it returns an empty datagram from then on. On an
    // unconnected socket the call reports ENOTCONN but shuts the reading side all the same.
    ::shutdown(m_socket.handle(), SHUT_RD);
    // And a wait for a free slot.
    for (std::size_t i = 0; i < m_slotCount; ++i) m_slots[i].state.stop();
    finish();
}

std::size_t ReceiveThread::freeSlotsFrom(std::size_t first) const {
    const std::size_t most = m_slotCount < kBatch ? m_slotCount : kBatch;
    std::size_t n = 1;
    while (n < most && slot(first, n).state.holds(SlotState::kFree)) ++n;
    return n;
}

bool ReceiveThread::waitForRoom(std::size_t first) const {
    // The caller frees slots in ring order, so once the last slot of a batch is free, the
    // whole batch is: one wake-up per batch instead of one per slot.
    const std::size_t batch = m_slotCount < kBatch ? m_slotCount : kBatch;
    return slot(first, batch - 1).state.waitFor(SlotState::kFree, SlotState::kInfinite) &&
           slot(first, 0).state.waitFor(SlotState::kFree, SlotState::kInfinite);
}

std::size_t ReceiveThread::keepGoodDatagrams(std::size_t first, std::size_t received) {
    std::size_t kept = 0;
    for (std::size_t k = 0; k < received; ++k) {
        const std::uint32_t length = m_messages[k].msg_len;
        ReceiveBuffer& from = slot(first, k);
        // Skipped: an empty datagram carries nothing, and a cut one would hand the caller a
        // corrupt sample. MSG_TRUNC makes the length the datagram's real one.
        if (length == 0 || length > from.capacity || (m_messages[k].msg_hdr.msg_flags & MSG_TRUNC) != 0) continue;
        ReceiveBuffer& to = slot(first, kept);
        if (&to != &from) std::memcpy(to.data, from.data, length); // all of them are free slots
        to.length = length;
        ++kept;
    }
    return kept;
}

int ReceiveThread::run() {
    std::size_t next = 0;
    for (;;) {
        if (m_stopRequested.load(std::memory_order_acquire)) return 0;
        if (!slot(next, 0).state.holds(SlotState::kFree) && !waitForRoom(next)) return 0;
        const std::size_t room = freeSlotsFrom(next);
        for (std::size_t k = 0; k < room; ++k) {
            m_vectors[k] = iovec{slot(next, k).data, slot(next, k).capacity};
            m_messages[k].msg_hdr.msg_flags = 0;
        }
        // Blocks until one datagram is there, then takes what else waits without blocking.
        const int received = ::recvmmsg(m_socket.handle(), m_messages.data(), static_cast<unsigned>(room),
                                        MSG_WAITFORONE | MSG_TRUNC, nullptr);
        if (received < 0) {
            if (errno == EINTR) continue;
            throw SystemError::fromErrno();
        }
        const std::size_t kept = keepGoodDatagrams(next, static_cast<std::size_t>(received));
        // Hand the whole batch over first, then wake the caller once if it sleeps.
        ReceiveBuffer* sleeper = nullptr;
        for (std::size_t k = 0; k < kept; ++k)
            if (slot(next, k).state.handOver(SlotState::kFilled)) sleeper = &slot(next, k);
        if (sleeper != nullptr) sleeper->state.wake();
        next = (next + kept) % m_slotCount;
        // The socket ran dry: let the next datagrams gather instead of waking for each one.
        if (std::size_t(received) < room) {
            const timespec settle{0, m_settleNs};
            ::nanosleep(&settle, nullptr);
        }
    }
}

} // namespace tervane::rivulet
