#pragma once
// A system thread created suspended: it runs run() only after resume(). A derived class
// must call finish() in its destructor, before its own members go away.

#include <pthread.h>

#include <cstdint>
#include <mutex>
#include <condition_variable>
#include <thread>

namespace tervane::rivulet {

class Thread {
public:
    Thread(); // throws SystemError when the thread cannot be created
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    virtual ~Thread();

    // Raises the thread to the highest real-time priority (SCHED_FIFO at its maximum).
    // Not being permitted to is not an error: the thread then carries on at normal priority.
    // Any other failure throws SystemError.
    void raisePriority();
    void resume();
    // Waits for the end of run(); a thread never resumed ends without running.
    void finish();
    int exitCode() const { return m_exitCode; }

protected:
    virtual int run() = 0;

private:
    enum class Gate { Suspended, Resumed, Cancelled };
    void entry();

    std::mutex m_gateMutex;
    std::condition_variable m_gateChanged;
    Gate m_gate = Gate::Suspended;
    int m_exitCode = 0; // written by the thread, read only after join
    std::thread m_thread;
};

} // namespace tervane::rivulet
