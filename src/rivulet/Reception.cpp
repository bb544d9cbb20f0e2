#include "Reception.h"

#include "SystemError.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace tervane::rivulet {

Reception::Reception(std::uint32_t addressNetworkOrder, std::uint16_t port, std::uint32_t slotSize,
                     std::uint32_t slotCount, std::uint32_t timeLimitMs)
    : m_ring(slotSize, slotCount), m_timeLimitMs(timeLimitMs) {
    m_socket.enlargeReceiveBuffer();
    m_socket.bind(addressNetworkOrder, port);
    m_thread = std::make_unique<ReceiveThread>(m_socket, m_ring.slots(), m_ring.count());
    m_thread->raisePriority();
    m_startTicks = now();
    m_thread->resume();
}

Reception::~Reception() {
    if (m_thread) m_thread->stop();
    m_thread.reset();
}

std::int64_t Reception::now() {
    timespec t{};
    if (::clock_gettime(CLOCK_MONOTONIC, &t) != 0) throw SystemError::fromErrno();
    return std::int64_t(t.tv_sec) * kTicksPerSecond + t.tv_nsec;
}

std::int32_t Reception::receive(std::uint8_t* destination, std::uint32_t capacity, std::uint32_t waitMs) {
    // Checked before the wait: once the limit has passed every call reports it,
    // even with datagrams still waiting. Without a limit the clock is never read.
    if (m_timeLimitMs != kNoTimeLimit) {
        const std::int64_t ticksPerMs = kTicksPerSecond / 1000;
        const std::int64_t elapsedMs = (now() - m_startTicks) / ticksPerMs;
        if (elapsedMs >= 0 && elapsedMs > std::int64_t(m_timeLimitMs)) return -1;
    }
    ReceiveBuffer& slot = m_ring[m_readPosition];
    if (!slot.state.waitFor(SlotState::kFilled, waitMs)) return 0;
    // The result is a signed 32-bit count; larger copies are cut there like at capacity.
    const std::uint32_t limit = std::min<std::uint32_t>(capacity, 0x7FFFFFFF);
    const std::uint32_t n = std::min(limit, slot.length);
    if (n > 0) std::memcpy(destination, slot.data, n);
    slot.length = 0;
    if (slot.state.handOver(SlotState::kFree)) slot.state.wake();
    m_readPosition = (m_readPosition + 1 == m_ring.count()) ? 0 : m_readPosition + 1;
    return static_cast<std::int32_t>(n);
}

} // namespace tervane::rivulet
