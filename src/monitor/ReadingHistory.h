#pragma once
// The readings of the last 24 hours, oldest first, in bounded memory. Readings older than the
// span before the newest one are dropped as new ones come, and a hard cap (24 hours at the
// fastest repeat period, 2 s) holds even when the clock is set back and the times stop
// telling age. Memory follows what is kept: a device read every 4 s keeps half as many.

#include "monitor/Reading.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <deque>

namespace tervane::monitor {

class ReadingHistory {
public:
    static constexpr std::chrono::hours kDefaultSpan{24};
    static constexpr std::chrono::seconds kFastestRepeatPeriod{2};
    static constexpr std::size_t kDefaultMaxReadings =
        std::chrono::duration_cast<std::chrono::seconds>(kDefaultSpan).count() / kFastestRepeatPeriod.count();

    explicit ReadingHistory(std::chrono::system_clock::duration span = kDefaultSpan,
                            std::size_t maxReadings = kDefaultMaxReadings);

    // Keeps the reading and drops what fell out of the span or beyond the cap.
    void add(Reading reading);
    void clear() { m_readings.clear(); }

    const std::deque<Reading>& readings() const { return m_readings; }
    std::size_t size() const { return m_readings.size(); }
    bool empty() const { return m_readings.empty(); }
    std::size_t maxReadings() const { return m_maxReadings; }

    // How many kept readings raised each alarm, indexed by Alarm.
    [[nodiscard]] std::array<std::size_t, kAlarmCount> alarmCounts() const;

private:
    std::chrono::system_clock::duration m_span;
    std::size_t m_maxReadings;
    std::deque<Reading> m_readings;
};

} // namespace tervane::monitor
