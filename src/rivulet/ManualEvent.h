#pragma once
// A manual-reset event: stays signalled until reset; every waiter sees it while set.
// The mutex also orders the slot data written before set() against reads after wait().

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tervane::rivulet {

class ManualEvent {
public:
    static constexpr std::uint32_t kInfinite = 0xFFFFFFFFu;

    ManualEvent() = default;
    ManualEvent(const ManualEvent&) = delete;
    ManualEvent& operator=(const ManualEvent&) = delete;

    void set();
    void reset();
    // True when the event was signalled within timeoutMs (kInfinite waits without end).
    bool wait(std::uint32_t timeoutMs = kInfinite);

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_signalled = false;
};

} // namespace tervane::rivulet
