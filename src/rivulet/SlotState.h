#pragma once
// The hand-over word of one slot: free (the receive thread may write the slot) or filled
// (it holds a datagram the caller has not taken yet). Each side waits only for the state the
// other side hands over; a wait spins briefly and then sleeps in the kernel on the word
// itself (a futex), after setting a waiter bit so that the other side knows to wake it.
// std::atomic::wait has no time-out, and the caller's wait is bounded, hence the futex.

#include <atomic>
#include <cstdint>

namespace tervane::rivulet {

class SlotState {
public:
    static constexpr std::uint32_t kFree = 0;
    static constexpr std::uint32_t kFilled = 1;
    static constexpr std::uint32_t kInfinite = 0xFFFFFFFFu;

    // True once the word holds `state` (acquire: the bytes the other side wrote before
    // handing over are visible); false after timeoutMs or once stop() was called.
    bool waitFor(std::uint32_t state, std::uint32_t timeoutMs);
    // Acquire, like a successful wait.
    bool holds(std::uint32_t state) const { return (m_word.load(std::memory_order_acquire) & kStateMask) == state; }
    // Hands the slot over. Release: everything written to the slot before is visible to the
    // side that sees the new state. True when that side sleeps on the word: call wake() then.
    bool handOver(std::uint32_t state) { return (m_word.exchange(state, std::memory_order_release) & kWaiterBit) != 0; }
    void wake();
    // Ends every present and future wait on this word with false.
    void stop();

private:
    static constexpr std::uint32_t kStateMask = 1;
    static constexpr std::uint32_t kWaiterBit = 2;
    static constexpr std::uint32_t kStopBit = 4;
    // Spins before sleeping; a pause each, a few microseconds together.
    static constexpr int kSpins = 50;

    std::atomic<std::uint32_t> m_word{kFree};
};

static_assert(sizeof(std::atomic<std::uint32_t>) == 4 && std::atomic<std::uint32_t>::is_always_lock_free,
              "the futex sleeps on the atomic's own 32-bit word");

} // namespace tervane::rivulet
