#include "SlotState.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace tervane::rivulet {

namespace {

void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

std::uint32_t* futexWord(std::atomic<std::uint32_t>& word) { return reinterpret_cast<std::uint32_t*>(&word); }

timespec deadlineAfter(std::uint32_t timeoutMs) {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    t.tv_sec += time_t(timeoutMs / 1000);
    t.tv_nsec += long(timeoutMs % 1000) * 1'000'000L;
    if (t.tv_nsec >= 1'000'000'000L) {
        t.tv_sec += 1;
        t.tv_nsec -= 1'000'000'000L;
    }
    return t;
}

} // namespace

bool SlotState::waitFor(std::uint32_t state, std::uint32_t timeoutMs) {
    std::uint32_t word = m_word.load(std::memory_order_acquire);
    for (int i = 0; i < kSpins && timeoutMs != 0 && (word & kStateMask) != state && (word & kStopBit) == 0; ++i) {
        pause();
        word = m_word.load(std::memory_order_acquire);
    }
    if ((word & kStopBit) != 0) return false;
    if ((word & kStateMask) == state) return true;
    if (timeoutMs == 0) return false;

    const bool bounded = timeoutMs != kInfinite;
    const timespec deadline = bounded ? deadlineAfter(timeoutMs) : timespec{};
    for (;;) {
        if ((word & kStopBit) != 0) return false;
        if ((word & kStateMask) == state) return true;
        // Relaxed: the bit only tells the other side to wake us; the hand-over itself is
        // seen by the acquire load after the sleep. Failing means the word changed: look again.
        if ((word & kWaiterBit) == 0 &&
            !m_word.compare_exchange_weak(word, word | kWaiterBit, std::memory_order_relaxed)) {
            word = m_word.load(std::memory_order_acquire);
            continue;
        }
        // Sleeps only while the word still holds what we saw, so a hand-over between the
        // look and the sleep is never missed. BITSET takes an absolute CLOCK_MONOTONIC time.
        const long rc = ::syscall(SYS_futex, futexWord(m_word), FUTEX_WAIT_BITSET_PRIVATE, word | kWaiterBit,
                                  bounded ? &deadline : nullptr, nullptr, FUTEX_BITSET_MATCH_ANY);
        const int error = rc == 0 ? 0 : errno;
        word = m_word.load(std::memory_order_acquire);
        if (error == ETIMEDOUT) return (word & kStopBit) == 0 && (word & kStateMask) == state;
    }
}

void SlotState::wake() { ::syscall(SYS_futex, futexWord(m_word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0); }

void SlotState::stop() {
    // Relaxed: the bit has no data to publish; a sleeper rereads the word after waking.
    if ((m_word.fetch_or(kStopBit, std::memory_order_relaxed) & kWaiterBit) != 0)
        ::syscall(SYS_futex, futexWord(m_word), FUTEX_WAKE_PRIVATE, 0x7FFFFFFF, nullptr, nullptr, 0);
}

} // namespace tervane::rivulet
