#pragma once
// The details of one reassembled sample beyond the report: one walk over the packets in sync
// collects the per-PID figures, the PSI/SI sections, the PCRs and the health indicators.
// Any bytes give a result: nothing is read outside the reassembled stream.

#include "ts/PacketFormat.h"
#include "ts/SampleReassembly.h"
#include "ts/StreamDetails.h"

#include <cstdint>

namespace tervane::ts {

// Limits of the indicators, in seconds of arrival time.
inline constexpr double kTableRepetitionLimit = 0.5; // PAT and each PMT
inline constexpr double kPidAbsenceLimit = 0.5;      // a PID a PMT refers to
inline constexpr double kPcrRepetitionLimit = 0.040;

// format: as the report's detection found it; measuredBitRate: the report's data rate
// (record 8205 value 4), which the per-PID rates share out.
StreamDetails analyzeDetails(const ReassembledSample& sample, const PacketFormat& format, std::int32_t measuredBitRate);

} // namespace tervane::ts
