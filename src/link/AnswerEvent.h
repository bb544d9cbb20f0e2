#pragma once
// An auto-reset event, initially not signalled: set by the sampling server's read handler when
// a 25-byte answer arrives; a wait consumes the signal.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tervane::link {

class AnswerEvent {
public:
    void set();
    // True when the event was signalled within the timeout; the signal is consumed.
    bool wait(std::chrono::milliseconds timeout);
    bool isSet() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_signalled = false;
};

} // namespace tervane::link
