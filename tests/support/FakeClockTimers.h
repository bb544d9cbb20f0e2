#pragma once
// The link's answer timers on a fake clock: a timer started through them is active but never
// fires in real time; it fires (through Qt, with the program's own handler) once the test has
// advanced the clock past its interval and lets the event loop run.

#include "link/ui/WaitTimers.h"
#include "support/FakeClock.h"

#include <chrono>
#include <map>

class QTimer;

namespace tervane::testsupport {

class FakeClockTimers : public link::ui::WaitTimers {
public:
    explicit FakeClockTimers(FakeClock& clock) : m_clock(clock) {}

    void start(QTimer& timer, int intervalMs) override;
    void setInterval(QTimer& timer, int intervalMs) override;

    // Moves the clock on and lets each timer that is now due fire (on the next event-loop pass).
    void advance(std::chrono::milliseconds by);

private:
    FakeClock& m_clock;
    std::map<QTimer*, std::chrono::milliseconds> m_due;
};

} // namespace tervane::testsupport
