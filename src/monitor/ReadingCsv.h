#pragma once
// Readings as CSV for spreadsheets: a header line, then one line per reading, with the fields
// of tervanectl watch --json under the same names. Quoting follows RFC 4180 (a field with a
// comma, a quote or a line break is quoted, quotes doubled) and lines end in CR LF. An absent
// value (the status of a reading without answer, a level not stated in dBuV) is an empty field;
// the alarms are their program names joined by ';'.

#include "monitor/Reading.h"

#include <string>

namespace tervane::monitor {

[[nodiscard]] std::string readingCsvHeader();
[[nodiscard]] std::string readingCsvLine(const Reading& reading);

template <typename Readings>
[[nodiscard]] std::string readingsCsv(const Readings& readings) {
    std::string text = readingCsvHeader();
    for (const Reading& r : readings) text += readingCsvLine(r);
    return text;
}

} // namespace tervane::monitor
