#pragma once
// A clock that moves only when told: waits that only let time pass (the five-second reset
// lock) pass at once in tests, and every pause asked of it is recorded.

#include <chrono>
#include <functional>
#include <vector>

namespace tervane::testsupport {

class FakeClock {
public:
    std::chrono::milliseconds now() const { return m_now; }
    void advance(std::chrono::milliseconds by) { m_now += by; }

    // A pause for the code under test: moves the clock on at once and records the length.
    std::function<void(std::chrono::milliseconds)> pause();
    const std::vector<std::chrono::milliseconds>& pauses() const { return m_pauses; }

private:
    std::chrono::milliseconds m_now{0};
    std::vector<std::chrono::milliseconds> m_pauses;
};

} // namespace tervane::testsupport
