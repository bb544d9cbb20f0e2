/*
 * Implements the event as a mutex-guarded flag: set raises it and wakes all waiters, reset lowers
 * it, and wait blocks until it is up or the timeout passes.
 */
#include "rivulet/ManualEvent.h"

#include <chrono>

namespace tervane::rivulet {

void ManualEvent::set() {
    {
        std::lock_guard lock(m_mutex);
        m_signalled = true;
    }
    m_changed.notify_all();
}

void ManualEvent::reset() {
    std::lock_guard lock(m_mutex);
    m_signalled = false;
}

bool ManualEvent::wait(std::uint32_t timeoutMs) {
    std::unique_lock lock(m_mutex);
    if (timeoutMs == kInfinite) {
        m_changed.wait(lock, [this] { return m_signalled; });
        return true;
    }
    // Returns the flag at the end, so a set that lands at the deadline still counts as signalled.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_signalled; });
}

} // namespace tervane::rivulet
