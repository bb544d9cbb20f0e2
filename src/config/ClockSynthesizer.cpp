/*
 * SearchClockSynthesizer tries every output divider P and every M, and takes the N nearest to P *
 * M * target / 27 MHz. It keeps only settings whose VCO, 27 MHz * N / M, lies strictly between 100
 * and 200 MHz, and among those the one with the smallest error. It then derives P', Q and R so
 * that N * 2^P' = M * Q + R. pllWord packs these fields, and ClockSynthesizerFrequency unpacks
 * them to recover M and the output frequency.
 */
#include "config/ClockSynthesizer.h"

#include <cmath>

namespace tervane::config {
namespace {

constexpr std::int64_t kReferenceHz = 27000000;
constexpr std::int32_t kMaxOutputDivider = 1023;
constexpr std::int32_t kMaxM = 511;
constexpr std::int64_t kMaxN = 4095;
constexpr std::int64_t kVcoMinHz = 100000000; // exclusive
constexpr std::int64_t kVcoMaxHz = 200000000; // exclusive
constexpr std::int64_t kVcoRangeStepHz = 25000000;
constexpr std::int64_t kVcoRange1Hz = 125000000;

// Bands are 25 MHz wide: below 125 MHz is 0, below 150 MHz is 1, below 175 MHz is 2, and the rest
// is 3.
std::int32_t vcoRangeOf(std::int64_t vco) {
    if (vco < kVcoRange1Hz) return 0;
    if (vco < kVcoRange1Hz + kVcoRangeStepHz) return 1;
    if (vco < kVcoRange1Hz + 2 * kVcoRangeStepHz) return 2;
    return 3;
}

} // namespace

std::uint32_t ClockSynthesizerSetting::pllWord() const {
    return (static_cast<std::uint32_t>(n) & 0xFFFu) << 20 | (static_cast<std::uint32_t>(r) & 0x1FFu) << 11 |
           (static_cast<std::uint32_t>(q) & 0x3Fu) << 5 | (static_cast<std::uint32_t>(pPrime) & 7u) << 2 |
           (static_cast<std::uint32_t>(vcoRange) & 3u);
}

ClockSynthesizerSetting SearchClockSynthesizer(std::int32_t targetHz) {
    ClockSynthesizerSetting best;
    double bestError = 0;
    const std::int64_t f = targetHz;
    for (std::int32_t p = 1; p <= kMaxOutputDivider; ++p) {
        for (std::int32_t m = 1; m <= kMaxM; ++m) {
            // Adding half the reference rounds to nearest; f * p * m reaches about 3.7e12, hence
            // the 64-bit arithmetic.
            const std::int64_t n = (f * p * m + kReferenceHz / 2) / kReferenceHz;
            if (n < 1 || n > kMaxN || m > n) continue;
            const std::int64_t vco = (kReferenceHz * n) / m;
            if (vco <= kVcoMinHz || vco >= kVcoMaxHz) continue;
            const double fout = static_cast<double>(kReferenceHz * n) / (static_cast<double>(m) * p);
            const double error = std::fabs(fout - static_cast<double>(f));
            // The comparison is strict, so an equal error never replaces the earlier candidate.
            if (best.found && !(error < bestError)) continue;
            best.found = true;
            bestError = error;
            best.outputDivider = p;
            best.m = m;
            best.n = static_cast<std::int32_t>(n);
            best.vcoRange = vcoRangeOf(vco);
        }
    }
    if (!best.found) {
        best = ClockSynthesizerSetting{};
        best.achievedHz = kReferenceHz; // 27 MHz * 1 / (1 * 1)
        return best;
    }
    // Example for 6750000 Hz: the first exact hit is P 15, M 4, N 15 (VCO 101.25 MHz, range 0).
    // log2(3.75) truncates to 1, so P' is 3, scaled N is 120, Q is 30 and R is 0.
    const int shift = 4 - static_cast<int>(std::trunc(std::log2(static_cast<double>(best.n) / best.m)));
    best.pPrime = shift < 0 ? 0 : shift;
    const std::int64_t scaledN = (std::int64_t{1} << best.pPrime) * best.n;
    best.q = static_cast<std::int32_t>(scaledN / best.m);
    best.r = static_cast<std::int32_t>(scaledN - std::int64_t{best.m} * best.q);
    best.achievedHz = (kReferenceHz * best.n) / (std::int64_t{best.m} * best.outputDivider);
    return best;
}

std::int64_t ClockSynthesizerFrequency(std::uint32_t outputDivider, std::uint32_t pllWord) {
    const std::int64_t n = (pllWord >> 20) & 0xFFF;
    const std::int64_t r = (pllWord >> 11) & 0x1FF;
    const std::int64_t q = (pllWord >> 5) & 0x3F;
    const std::int64_t pPrime = (pllWord >> 2) & 7;
    const std::int64_t d = outputDivider & 0x3FF;
    if (n == 0 || q == 0 || d == 0) return 0;
    // Inverts the packing: for the example word, (120 - 0) / 30 gives M 4 back, and 27 MHz * 15 /
    // (4 * 15) is 6750000.
    const std::int64_t m = ((n << pPrime) - r) / q;
    if (m <= 0) return 0; // a hostile word: no meaningful frequency
    return (kReferenceHz * n) / (m * d);
}

std::optional<std::int64_t> ReachedClockSynthesizerFrequency(std::int32_t targetHz) {
    const ClockSynthesizerSetting setting = SearchClockSynthesizer(targetHz);
    if (!setting.found) return std::nullopt;
    return ClockSynthesizerFrequency(static_cast<std::uint32_t>(setting.outputDivider), setting.pllWord());
}

} // namespace tervane::config
