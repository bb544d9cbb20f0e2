/*
 * Turns the operator's typed values into the words a module block carries. Frequency text is split
 * into digit runs and packed as RfFrequency, with whole MHz in the high 16 bits and 1000 plus kHz
 * in the low 16; the kHz, formatting and band helpers unpack that value again. The rest compute
 * the symbol-rate, IF NCO, null-packet stuffing and RF level words. No state is kept, and
 * out-of-range input is clamped or wraps in unsigned arithmetic instead of failing.
 */
#include "config/ParameterArithmetic.h"

#include "device/DeviceCatalogue.h"

#include <limits>
#include <numeric>

namespace tervane::config {
namespace {

constexpr std::int64_t kKhzPerMhz = 1000;
constexpr int kFractionDivisions = 9; // at most nine divisions by ten normalise a fraction
constexpr std::int64_t kFractionMax = 9999;
// An overflowed fraction is taken as 1000, which normalises to 000 kHz.
constexpr std::int32_t kFractionOnFailure = 1000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Converts the digit run [begin, end) with an optional leading "1"; -1 when it overflows.
std::int32_t convertRun(std::string_view text, std::size_t begin, std::size_t end, bool prefixOne) {
    // The "1" prefix keeps a fraction's leading zeros: the run "05" becomes 105, not 5, so the kHz
    // digits can later be cut from position 1. Overflow is tested after each digit, so the 64-bit
    // accumulator stays far below its own limit.
    std::int64_t value = prefixOne ? 1 : 0;
    for (std::size_t i = begin; i < end; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > std::numeric_limits<std::int32_t>::max()) return -1;
    }
    return static_cast<std::int32_t>(value);
}

// Finds the first digit run at or after from; returns false when there is none.
bool findRun(std::string_view text, std::size_t from, std::size_t& begin, std::size_t& end) {
    // On success, [begin, end) is a non-empty run of digits.
    begin = from;
    while (begin < text.size() && !isDigit(text[begin])) ++begin;
    if (begin >= text.size()) return false;
    end = begin;
    while (end < text.size() && isDigit(text[end])) ++end;
    return true;
}

} // namespace

Clamped clampValue(std::int32_t value, std::int32_t low, std::int32_t high) {
    if (value < low) return {low, true};
    if (value > high) return {high, true};
    return {value, false};
}

// Signs and text before the run are skipped, so "-5 dB" yields 5.
std::int32_t ParseLeadingNumber(std::string_view text) {
    std::size_t begin = 0, end = 0;
    if (!findRun(text, 0, begin, end)) return -1;
    return convertRun(text, begin, end, false);
}

std::int32_t ParseFrequencyText(std::string_view text, std::int32_t& fraction) {
    if (text.empty()) return -1;
    std::size_t begin = 0, end = 0;
    if (!findRun(text, 0, begin, end)) {
        fraction = 1;
        return -1;
    }
    const std::int32_t whole = convertRun(text, begin, end, false);
    // Scanning resumes after the character that ended the whole part.
    std::size_t fracBegin = 0, fracEnd = 0;
    // Example "474.5": the whole run ends at index 3, scanning from 4 finds "5", and the fraction
    // becomes 15. With "474." nothing follows the dot, so the fraction is 1.
    if (end + 1 < text.size() && findRun(text, end + 1, fracBegin, fracEnd))
        fraction = convertRun(text, fracBegin, fracEnd, true);
    else fraction = 1;
    return whole;
}

// A value with bit 31 set gives negative MHz here, which the band check reports as out of band;
// rfMhzUnsigned gives 32768 or more instead.
std::int32_t rfMhzSigned(std::int32_t rfFrequency) { return rfFrequency >> 16; }

std::int32_t rfMhzUnsigned(std::int32_t rfFrequency) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(rfFrequency) >> 16);
}

// Example: 474.500 MHz is packed as 474 * 65536 + 1500, so this returns 474000 + 1500 - 1000 =
// 474500 kHz.
std::int32_t rfKhz(std::int32_t rfFrequency) {
    // At most 65535 * 1000 + 65535: fits in 32 bits.
    return rfMhzUnsigned(rfFrequency) * 1000 + (rfFrequency & 0xFFFF) - kRfKhzOffset;
}

std::int32_t packRfKhz(std::int32_t khz) {
    const std::uint32_t packed =
        static_cast<std::uint32_t>(khz / 1000) * 65536u + static_cast<std::uint32_t>(kRfKhzOffset + khz % 1000);
    return static_cast<std::int32_t>(packed);
}

std::string formatRfFrequency(std::int32_t rfFrequency) {
    // The low bits already hold 1000 + kHz, so adding the offset again gives 2000..2999, and the
    // last three digits are the zero-padded kHz: 1005 becomes 2005 and prints "005".
    const std::string khz = std::to_string((rfFrequency & 0xFFFF) + kRfKhzOffset);
    return std::to_string(rfMhzUnsigned(rfFrequency)) + "." + khz.substr(khz.size() - 3);
}

// IF-only types get no band test; types the catalogue gives no limits keep the default NoType.
BandCheck CheckRfBand(std::int32_t rfFrequency, int typeIndex) {
    BandCheck out;
    const std::int32_t mhz = rfMhzSigned(rfFrequency);
    if (device::isIfOnly(typeIndex)) {
        out.verdict = BandVerdict::IfOnly;
    } else if (const auto band = device::bandLimits(typeIndex)) {
        const bool inside = mhz >= band->lowMhz && mhz <= band->highMhz;
        out.verdict = inside ? BandVerdict::InBand : BandVerdict::OutOfBand;
    }
    return out;
}

RfFrequencyText normalizeRfFrequencyText(std::string_view text) {
    RfFrequencyText out;
    std::int32_t fraction = 1; // an empty text has no fraction: 000 kHz
    const Clamped mhz = clampValue(ParseFrequencyText(text, fraction), kRfMhzMin, kRfMhzMax);
    // 64-bit: a nine-digit fraction times 1000 does not fit in 32 bits.
    std::int64_t f = fraction < 0 ? kFractionOnFailure : std::int64_t{fraction} * 1000;
    // Example "474.5": fraction 15 gives f = 15000, and one division leaves 1500, so the kHz are
    // "500". "474.123456" gives 1123456000, cut down to 1123, so surplus digits are truncated, not
    // rounded. The leading 1 keeps f in 1000..1999, so substr(1, 3) always has three digits.
    for (int i = 0; i < kFractionDivisions && f > kFractionMax; ++i) f /= 10;
    const std::string digits = std::to_string(f);
    out.mhz = mhz.value;
    out.mhzClamped = mhz.changed;
    out.displayText = " " + std::to_string(mhz.value) + "." + digits.substr(1, 3) + " MHz";
    // The low 16 bits take f itself, which is 1000 plus the kHz, as the packed format requires.
    out.rfFrequency = static_cast<std::int32_t>(static_cast<std::uint32_t>(mhz.value) * 65536u +
                                                (static_cast<std::uint32_t>(f) & 0xFFFFu));
    return out;
}

std::uint32_t symbolRateWord(std::int32_t symbolRate) {
    // Example 6900 kS/s: 6900 * 0x42AAAAAB / 10^6 = 7717519, the truncation of 6900 * 2^24 / 15000
    // = 7717519.36.
    const std::int64_t x = std::int64_t{symbolRate & kSymbolRateMask} * kSymbolRateWordFactor / kSymbolRateWordDivisor;
    return static_cast<std::uint32_t>(x) & 0xFFFFFFu;
}

bool isAutomaticSymbolRate(std::int32_t symbolRate) {
    // Negative values convert to large unsigned numbers, so they count as automatic too.
    return static_cast<std::uint32_t>(symbolRate) > kAutoSymbolRateThreshold;
}

std::uint32_t ifNcoWord(std::int32_t ifFrequencyKHz) {
    const std::int64_t numerator = std::int64_t{ifFrequencyKHz} * (std::int64_t{1} << 32);
    std::int64_t y = numerator / kIfReferenceKHz;
    // Example 36000 kHz: 36000 * 2^32 / 120000 = 1288490188.8; the remainder is above half, so the
    // word is 1288490189.
    if (numerator % kIfReferenceKHz > kIfReferenceKHz / 2) ++y;
    return static_cast<std::uint32_t>(y);
}

StuffingDivider stuffingDivider(std::int32_t ncoFrequencyHz) {
    const std::int64_t s = clampValue(ncoFrequencyHz, kStuffingNcoMinHz, kStuffingNcoMaxHz).value;
    const std::int64_t t = kStuffingClockHz;
    std::int64_t nearDivisor = 0, farDivisor = 0, nearCount = 0, farCount = 0, ratio = 0;
    // An exact division needs one divisor: 1 MHz gives 100, sent as 99, with a far count of 0.
    if (t % s == 0) {
        nearDivisor = t / s;
        farDivisor = 1;
        nearCount = 1;
        farCount = 0;
        ratio = 1;
    } else {
        // Two neighbouring divisors are mixed so that the average period is exactly 100 MHz / s
        // clocks. Example 3 MHz: the ideal is 33.33, 33 is 1 MHz off and 34 is 2 MHz off, so the
        // counts 2 and 1 average (2 * 33 + 34) / 3. The ratio is 2, and the divisors are sent as
        // 32 and 33.
        const std::int64_t lo = t / s, hi = lo + 1;
        const std::int64_t dLo = t - lo * s, dHi = hi * s - t;
        std::int64_t dNear = dLo, dFar = dHi;
        nearDivisor = lo;
        farDivisor = hi;
        // A tie in distance makes the higher divisor the near one.
        if (dHi <= dLo) {
            nearDivisor = hi;
            farDivisor = lo;
            dNear = dHi;
            dFar = dLo;
        }
        // Euclid gives the same divisor as repeated subtraction, in far fewer steps.
        const std::int64_t g = std::gcd(dFar, dNear);
        nearCount = dFar / g;
        farCount = dNear / g;
        // farCount is non-zero here because the division left a remainder; the ratio is nearCount
        // / farCount rounded half up.
        ratio = (nearCount + farCount / 2) / farCount;
    }
    if (nearDivisor > 0) --nearDivisor;
    if (farDivisor > 0) --farDivisor;
    return {static_cast<std::uint32_t>(nearDivisor), static_cast<std::uint32_t>(farDivisor),
            static_cast<std::uint32_t>(nearCount), static_cast<std::uint32_t>(farCount),
            static_cast<std::uint32_t>(ratio)};
}

RfLevelCode rfLevelCode(std::int32_t rfLevel) {
    // Example RfLevel 43: 3 above the base gives code 106 with a half step, i.e. 106.5 dBuV.
    // Levels below 40 wrap to huge codes.
    const std::uint32_t above = static_cast<std::uint32_t>(rfLevel) - static_cast<std::uint32_t>(kRfLevelCodeBase);
    return {(above >> 1) + static_cast<std::uint32_t>(kRfLevelDbuvBase), above & 1u};
}

std::uint8_t halfStepLevelByte(std::int32_t rfLevel) {
    const RfLevelCode level = rfLevelCode(rfLevel);
    const std::int32_t whole =
        clampValue(static_cast<std::int32_t>(level.code & 0x7Fu), kRfLevelDbuvBase, kRfLevelDbuvMax).value;
    return static_cast<std::uint8_t>(whole | (level.halfStep ? 0x80 : 0));
}

} // namespace tervane::config
