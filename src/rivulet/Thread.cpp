/*
 * Creates a std::thread at construction that blocks on a gate until resume() or finish(). resume()
 * lets it call run(). finish() cancels a thread that was never resumed, then joins. The gate keeps
 * run() from starting until resume() is called after construction.
 */
#include "Thread.h"

#include "SystemError.h"

#include <sched.h>

#include <cerrno>
#include <system_error>

namespace tervane::rivulet {

Thread::Thread() {
    try {
        m_thread = std::thread([this] { entry(); });
    } catch (const std::system_error& e) {
        throw SystemError(e.code().value());
    }
}

Thread::~Thread() { finish(); }

void Thread::entry() {
    {
        std::unique_lock lock(m_gateMutex);
        // The predicate covers a resume() that came before the wait, and any spurious wake-up.
        m_gateChanged.wait(lock, [this] { return m_gate != Gate::Suspended; });
        // A cancelled thread never calls run(), and its exit code stays 0.
        if (m_gate == Gate::Cancelled) return;
    }
    try {
        m_exitCode = run();
    } catch (const SystemError& e) {
        m_exitCode = e.resultCode();
    } catch (...) {
        m_exitCode = EIO; // nothing may escape a thread; nobody reads the code anyway
    }
}

void Thread::raisePriority() {
    sched_param parameter{};
    parameter.sched_priority = ::sched_get_priority_max(SCHED_FIFO);
    const int rc = ::pthread_setschedparam(m_thread.native_handle(), SCHED_FIFO, &parameter);
    // Refused permission leaves the thread at normal priority without an error.
    if (rc == 0 || rc == EPERM || rc == EACCES) return;
    throw SystemError(rc);
}

void Thread::resume() {
    {
        std::lock_guard lock(m_gateMutex);
        if (m_gate == Gate::Suspended) m_gate = Gate::Resumed;
    }
    m_gateChanged.notify_all();
}

void Thread::finish() {
    {
        std::lock_guard lock(m_gateMutex);
        if (m_gate == Gate::Suspended) m_gate = Gate::Cancelled;
    }
    m_gateChanged.notify_all();
    // The join is skipped once done, so a second finish(), as from ~Thread after a derived stop(),
    // returns at once.
    if (m_thread.joinable()) m_thread.join();
}

} // namespace tervane::rivulet
