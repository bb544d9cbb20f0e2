#include "rivulet/ReceiveThread.h"

#include "rivulet/SystemError.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <cstdint>

namespace tervane::rivulet {

ReceiveThread::ReceiveThread(Socket& socket, ReceiveBuffer* slots, std::size_t slotCount)
    : m_socket(socket), m_slots(slots), m_slotCount(slotCount),
      m_stopSignal(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (!m_stopSignal.valid()) {
        finish(); // the base already made the suspended thread; end it before throwing
        throw SystemError::fromErrno();
    }
}

ReceiveThread::~ReceiveThread() { stop(); }

void ReceiveThread::stop() {
    m_stopRequested.store(true, std::memory_order_release);
    const std::uint64_t one = 1;
    if (m_stopSignal.valid()) {
        [[maybe_unused]] const auto written = ::write(m_stopSignal.get(), &one, sizeof one);
    }
    // Neither side may stay blocked on a slot.
    for (std::size_t i = 0; i < m_slotCount; ++i) {
        m_slots[i].filled.set();
        m_slots[i].free.set();
    }
    finish();
}

bool ReceiveThread::waitForDatagram() {
    pollfd watched[2] = {{m_socket.handle(), POLLIN, 0}, {m_stopSignal.get(), POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(watched, 2, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            throw SystemError::fromErrno();
        }
        if (watched[1].revents != 0) return false;
        if (watched[0].revents != 0) return true;
    }
}

int ReceiveThread::run() {
    std::size_t i = 0;
    for (;;) {
        if (m_stopRequested.load(std::memory_order_acquire)) return 0;
        ReceiveBuffer& slot = m_slots[i];
        slot.free.wait();
        if (m_stopRequested.load(std::memory_order_acquire)) return 0;
        if (!waitForDatagram()) return 0;
        // MSG_TRUNC reports the datagram's real length, so an oversized one is recognised.
        const ssize_t received = ::recv(m_socket.handle(), slot.data, slot.capacity, MSG_TRUNC | MSG_DONTWAIT);
        if (received < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            throw SystemError::fromErrno();
        }
        // Skipped, the slot stays free: an empty datagram carries nothing, and a cut one
        // would hand the caller a corrupt sample.
        if (received == 0 || static_cast<std::uint64_t>(received) > slot.capacity) continue;
        slot.length = static_cast<std::uint32_t>(received);
        slot.free.reset();
        slot.filled.set();
        i = (i + 1 == m_slotCount) ? 0 : i + 1;
    }
}

} // namespace tervane::rivulet
