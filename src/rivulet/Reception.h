#pragma once
// One running reception: the ring, the socket and the receive thread, plus the caller's
// read position and the time limit. Construction starts it, destruction stops and frees it.

#include "ReceiveThread.h"
#include "SlotRing.h"
#include "Socket.h"

#include <cstdint>
#include <memory>

namespace tervane::rivulet {

class Reception {
public:
    static constexpr std::uint32_t kNoTimeLimit = 0xFFFFFFFFu;

    // Throws SystemError for every failed step; whatever was made is undone by the members.
    // The socket is bound here, not on the thread, so a port in use is reported to the caller.
    Reception(std::uint32_t addressNetworkOrder, std::uint16_t port, std::uint32_t slotSize, std::uint32_t slotCount,
              std::uint32_t timeLimitMs);
    Reception(const Reception&) = delete;
    Reception& operator=(const Reception&) = delete;
    ~Reception();

    // See receive() in Rivulet.h. Throws SystemError when the clock cannot be read.
    std::int32_t receive(std::uint8_t* destination, std::uint32_t capacity, std::uint32_t waitMs);

private:
    // The monotonic clock in ticks of kTicksPerSecond.
    static std::int64_t now();
    static constexpr std::int64_t kTicksPerSecond = 1'000'000'000;

    // Declaration order is the tear-down order in reverse: the thread goes first.
    SlotRing m_ring;
    Socket m_socket;
    std::unique_ptr<ReceiveThread> m_thread;
    // The caller's own position: on a line of its own, away from what the thread writes.
    alignas(kCacheLine) std::uint32_t m_readPosition = 0;
    std::int64_t m_startTicks = 0;
    std::uint32_t m_timeLimitMs;
};

} // namespace tervane::rivulet
