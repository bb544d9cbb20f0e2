#include "support/FakeClockTimers.h"

#include <QTimer>

namespace tervane::testsupport {
namespace {
// Far beyond any test's span: the timer looks active to the window and waits for the clock.
constexpr int kNeverMs = 24 * 60 * 60 * 1000;
} // namespace

void FakeClockTimers::start(QTimer& timer, int intervalMs) {
    m_due[&timer] = m_clock.now() + std::chrono::milliseconds(intervalMs);
    timer.setInterval(kNeverMs);
    timer.start();
}

void FakeClockTimers::setInterval(QTimer& timer, int intervalMs) {
    if (timer.isActive()) m_due[&timer] = m_clock.now() + std::chrono::milliseconds(intervalMs);
}

void FakeClockTimers::advance(std::chrono::milliseconds by) {
    m_clock.advance(by);
    for (auto it = m_due.begin(); it != m_due.end();) {
        QTimer* timer = it->first;
        if (it->second > m_clock.now()) {
            ++it;
            continue;
        }
        it = m_due.erase(it);
        if (timer->isActive()) timer->start(0); // its handler stops it, as every answer handler does
    }
}

} // namespace tervane::testsupport
