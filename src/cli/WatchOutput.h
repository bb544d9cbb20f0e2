#pragma once
// The lines of tervanectl watch: one per reading and one per late answer, as text for people
// or as one JSON object per line for programs.

#include "cli/ReadingProbe.h"
#include "monitor/Reading.h"

#include <nlohmann/json.hpp>

#include <ostream>

namespace tervane::cli {

nlohmann::ordered_json readingJson(const monitor::Reading& reading);
void printReadingLine(std::ostream& out, const monitor::Reading& reading, const monitor::AlarmThresholds& thresholds,
                      bool json);

// A late answer of the reading `of` (its address, port, module).
void printLateLine(std::ostream& out, const monitor::Reading& of, const LateAnswer& late, bool json);

} // namespace tervane::cli
