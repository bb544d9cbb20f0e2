/*
 * Converts between broken-down local date-times and a double counting days since 1899-12-30.
 * std::chrono calendar arithmetic gives the whole days, and the time of day is the fraction of
 * 86400 seconds.
 */
#include "common/OleDateTime.h"

#include <chrono>
#include <cmath>

namespace tervane::common {
namespace {

constexpr std::chrono::sys_days kEpoch = std::chrono::sys_days{std::chrono::year{1899} / 12 / 30};

} // namespace

double toOleDateTime(const LocalDateTime& local) {
    using namespace std::chrono;
    const sys_days date{year{local.year} / month{static_cast<unsigned>(local.month)} /
                        day{static_cast<unsigned>(local.day)}};
    const double days = static_cast<double>((date - kEpoch).count());
    // Example: 1899-12-29 12:00 gives days -1 and fraction 0.5, so -1.5, which fromOleDateTime
    // reads back the same way.
    const double fraction = (local.hour * 3600.0 + local.minute * 60.0 + local.second) / 86400.0;
    // Before the epoch the fraction still counts forward from midnight, as the format defines.
    return days >= 0 ? days + fraction : days - fraction;
}

LocalDateTime fromOleDateTime(double value) {
    using namespace std::chrono;
    LocalDateTime out;
    // Non-finite or out-of-range values return the default 1899-12-30 00:00:00.
    if (!std::isfinite(value) || value > 2958465.99999 || value < -657434.0) return out;
    const double wholeDays = std::trunc(value);
    double fraction = std::fabs(value - wholeDays);
    const year_month_day ymd{kEpoch + days{static_cast<long>(wholeDays)}};
    out.year = static_cast<int>(ymd.year());
    out.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    out.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    long seconds = std::lround(fraction * 86400.0);
    // Rounding can reach a full day (0.999999 gives 86400 seconds), so the value is held at
    // 23:59:59 instead of rolling into the next date.
    if (seconds >= 86400) seconds = 86399;
    out.hour = static_cast<int>(seconds / 3600);
    out.minute = static_cast<int>((seconds / 60) % 60);
    out.second = static_cast<int>(seconds % 60);
    return out;
}

double currentOleDateTime() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return toOleDateTime({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec});
}

} // namespace tervane::common
