/*
 * Default answer-wait timing: both methods act directly on the QTimer they are given.
 */
#include "link/ui/WaitTimers.h"

#include <QTimer>

namespace tervane::link::ui {

void WaitTimers::start(QTimer& timer, int intervalMs) {
    timer.setInterval(intervalMs);
    timer.start();
}

void WaitTimers::setInterval(QTimer& timer, int intervalMs) { timer.setInterval(intervalMs); }

} // namespace tervane::link::ui
