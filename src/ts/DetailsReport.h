#pragma once
// The details as text lines, for the command line's --details and for copying out of the
// window: the stretch covered, the PID table, programmes and services, the indicators and the
// PCR figures. "\t" separates a caption from its value, as in the report.

#include "ts/StreamDetails.h"

#include <string>
#include <vector>

namespace tervane::ts {

std::vector<std::string> detailsReportLines(const StreamDetails& details);

// "OK", "Error (3, first at packet 120)" or "not determinable in this sample".
std::string indicatorText(const HealthIndicator& indicator);

// "0x0101 (257)"
std::string pidText(std::uint16_t pid);

} // namespace tervane::ts
