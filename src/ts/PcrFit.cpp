/*
 * Fits a least-squares line through (arrival seconds, unwrapped PCR seconds) over the longest run
 * of PCR samples without a discontinuity. From that line it reports the clock offset in ppm, the
 * worst deviation of any PCR from the line in µs, the span covered, and how finely the stamps can
 * resolve the offset. pcrForward measures each step over the 2^33 x 300 wrap, both to find the run
 * and to unwrap it.
 */
#include "ts/PcrFit.h"

#include <cmath>

namespace tervane::ts {

namespace {
constexpr std::size_t kMinimumForFit = 3;
constexpr double kMicro = 1e6;
} // namespace

// Example: a = kPcrWrap - 10 and b = 5 give 15 ticks. A step backwards comes out as nearly a whole
// wrap, far beyond the jump limit, so it also breaks the run.
std::uint64_t pcrForward(std::uint64_t a, std::uint64_t b) { return (b + kPcrWrap - a % kPcrWrap) % kPcrWrap; }

PcrAccuracy fitPcr(std::uint16_t pid, const std::vector<PcrSample>& samples, double stampResolutionSeconds) {
    PcrAccuracy out;
    out.pid = pid;
    out.resolutionUs = stampResolutionSeconds * kMicro;
    // The longest stretch in which every step is continuous.
    std::size_t bestStart = 0, bestLength = samples.empty() ? 0 : 1, start = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const double step = double(pcrForward(samples[i - 1].pcr, samples[i].pcr)) / kPcrHz;
        // The new run starts at sample i itself, so the sample after a break is the run's first
        // member. With no break, the whole vector is one run.
        if (samples[i].discontinuity || step > kPcrJumpLimitSeconds) start = i;
        if (i - start + 1 > bestLength) {
            bestLength = i - start + 1;
            bestStart = start;
        }
    }
    out.pcrCount = static_cast<std::uint32_t>(bestLength);
    // Fewer than three samples still report pcrCount, but determinable stays false.
    if (bestLength < kMinimumForFit) return out;

    // PCR time unwrapped from the stretch's first value; both axes centred for precision.
    std::vector<double> x(bestLength), y(bestLength);
    double unwrapped = 0;
    for (std::size_t k = 0; k < bestLength; ++k) {
        const PcrSample& s = samples[bestStart + k];
        if (k > 0) unwrapped += double(pcrForward(samples[bestStart + k - 1].pcr, s.pcr)) / kPcrHz;
        x[k] = s.arrivalSeconds - samples[bestStart].arrivalSeconds;
        y[k] = unwrapped;
    }
    double meanX = 0, meanY = 0;
    for (std::size_t k = 0; k < bestLength; ++k) {
        meanX += x[k];
        meanY += y[k];
    }
    meanX /= double(bestLength);
    meanY /= double(bestLength);
    double sxx = 0, sxy = 0;
    for (std::size_t k = 0; k < bestLength; ++k) {
        sxx += (x[k] - meanX) * (x[k] - meanX);
        sxy += (x[k] - meanX) * (y[k] - meanY);
    }
    if (!(sxx > 0)) return out; // all PCRs arrived at the same instant: no slope
    const double slope = sxy / sxx;
    double worst = 0;
    for (std::size_t k = 0; k < bestLength; ++k) {
        const double residual = (y[k] - meanY) - slope * (x[k] - meanX);
        worst = std::max(worst, std::fabs(residual));
    }
    out.determinable = true;
    // A slope of 1.00002 PCR seconds per arrival second gives +20 ppm.
    out.offsetPpm = (slope - 1.0) * kMicro;
    out.maxDeviationUs = worst * kMicro;
    out.spanMs = x.back() * 1000.0;
    // Stamps of 40 ns (25 MHz) over a 1 s span give 0.04 ppm. A zero span gives 0.
    out.offsetResolutionPpm = x.back() > 0 ? stampResolutionSeconds / x.back() * kMicro : 0.0;
    return out;
}

} // namespace tervane::ts
