/*
 * Guards one flag with a mutex. set raises it and wakes one waiter; wait blocks until the flag is
 * raised or the timeout passes, then lowers it either way.
 */
#include "link/AnswerEvent.h"

namespace tervane::link {

void AnswerEvent::set() {
    {
        std::lock_guard lock(m_mutex);
        m_signalled = true;
    }
    m_condition.notify_one();
}

bool AnswerEvent::wait(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    const bool signalled = m_condition.wait_for(lock, timeout, [this] { return m_signalled; });
    m_signalled = false;
    return signalled;
}

bool AnswerEvent::isSet() const {
    std::lock_guard lock(m_mutex);
    return m_signalled;
}

} // namespace tervane::link
