#include "monitor/ReadingHistory.h"

#include <algorithm>

namespace tervane::monitor {

ReadingHistory::ReadingHistory(std::chrono::system_clock::duration span, std::size_t maxReadings)
    : m_span(span), m_maxReadings(std::max<std::size_t>(maxReadings, 1)) {}

void ReadingHistory::add(Reading reading) {
    // Kept: strictly less than the span older than the newest, so 24 h at 2 s are 43,200.
    const auto tooOld = reading.time - m_span;
    m_readings.push_back(std::move(reading));
    while (m_readings.size() > m_maxReadings) m_readings.pop_front();
    // Front to back only: after a clock set back, older entries may sit behind newer ones and
    // go when they reach the front or the cap pushes them out. The newest always stays.
    while (m_readings.size() > 1 && m_readings.front().time <= tooOld) m_readings.pop_front();
}

std::array<std::size_t, kAlarmCount> ReadingHistory::alarmCounts() const {
    std::array<std::size_t, kAlarmCount> counts{};
    for (const Reading& r : m_readings)
        for (Alarm a : r.alarms) ++counts[static_cast<std::size_t>(a)];
    return counts;
}

} // namespace tervane::monitor
