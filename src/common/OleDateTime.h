#pragma once
// Date-times in the store file and the configuration image: an IEEE-754 double counting
// days since 1899-12-30 in local time, the time of day as the fraction.

#include <ctime>

namespace tervane::common {

struct LocalDateTime {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
};

double toOleDateTime(const LocalDateTime& local);
LocalDateTime fromOleDateTime(double days);

// The current local date and time as days since 1899-12-30.
double currentOleDateTime();

} // namespace tervane::common
