/*
 * The returned function captures this, so the clock must outlive it; each call records the pause
 * and then advances.
 */
#include "support/FakeClock.h"

namespace tervane::testsupport {

std::function<void(std::chrono::milliseconds)> FakeClock::pause() {
    return [this](std::chrono::milliseconds duration) {
        m_pauses.push_back(duration);
        advance(duration);
    };
}

} // namespace tervane::testsupport
