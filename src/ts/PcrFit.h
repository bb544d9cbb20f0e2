#pragma once
// PCR accuracy from arrival times: a least-squares line through (arrival time, PCR time)
// gives the PCR clock's offset from the arrival clock in ppm and each PCR's deviation from
// that line. A PCR value counts in 27 MHz ticks (33-bit base x 300 + 9-bit extension) and
// wraps at 2^33 x 300.

#include "ts/StreamDetails.h"

#include <cstdint>
#include <vector>

namespace tervane::ts {

inline constexpr double kPcrHz = 27'000'000.0;
inline constexpr std::uint64_t kPcrWrap = (std::uint64_t(1) << 33) * 300;
inline constexpr double kPcrJumpLimitSeconds = 0.1; // a larger step is a discontinuity

struct PcrSample {
    double arrivalSeconds = 0;
    std::uint64_t pcr = 0;      // 27 MHz ticks
    bool discontinuity = false; // the packet's discontinuity indicator
};

// Ticks from a to b, forward over the wrap.
std::uint64_t pcrForward(std::uint64_t a, std::uint64_t b);

// Fits the longest stretch without a discontinuity (indicator or a step outside 0..100 ms).
// stampResolutionSeconds: one tick of the arrival stamps.
PcrAccuracy fitPcr(std::uint16_t pid, const std::vector<PcrSample>& samples, double stampResolutionSeconds);

} // namespace tervane::ts
