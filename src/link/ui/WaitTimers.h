#pragma once
// How the link's answer waits run. The program uses Qt's timers as they are; a test may put in
// timers of its own clock, so that a long wait (the five-second reset lock) passes at once
// while the timers' handlers, connections and states stay the program's own.

class QTimer;

namespace tervane::link::ui {

class WaitTimers {
public:
    virtual ~WaitTimers() = default;
    // Starts (or restarts) the timer so that it fires after intervalMs.
    virtual void start(QTimer& timer, int intervalMs);
    // A new interval for a timer; on a running timer it restarts the period, as Qt's does.
    virtual void setInterval(QTimer& timer, int intervalMs);
};

} // namespace tervane::link::ui
