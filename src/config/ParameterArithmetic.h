#pragma once
// Conversions between the operator's units and the words the modulator hardware takes.
// Device words are 32-bit signed with truncating division; where a value is rounded, one is
// added when the remainder exceeds half the divisor. Every function here is pure.

#include <cstdint>
#include <string>
#include <string_view>

namespace tervane::config {

inline constexpr int kRfMhzMin = 10; // typed RF frequencies are clamped to 10..862 MHz
inline constexpr int kRfMhzMax = 862;
inline constexpr std::int32_t kRfKhzOffset = 1000; // low 16 bits of RfFrequency carry 1000 + kHz
inline constexpr std::int32_t kSymbolRateMask = 0xFFFFFF;
inline constexpr std::uint32_t kAutoSymbolRateThreshold = 0x1000000;
inline constexpr std::int64_t kSymbolRateWordFactor = 0x42AAAAAB; // 2^24 / 15000 scaled by 10^6
inline constexpr std::int64_t kSymbolRateWordDivisor = 1000000;
inline constexpr std::int64_t kIfReferenceKHz = 120000; // the modulator's 120 MHz reference
inline constexpr std::int32_t kStuffingClockHz = 100000000;
inline constexpr std::int32_t kStuffingNcoMinHz = 900000;
inline constexpr std::int32_t kStuffingNcoMaxHz = 10000000;
inline constexpr std::int32_t kRfLevelCodeBase = 40;  // lowest RfLevel code
inline constexpr std::int32_t kRfLevelDbuvBase = 105; // whole dBuV of code 40
inline constexpr std::int32_t kRfLevelDbuvMax = 121;

// A clamp's outcome: the corrected value and whether it differed from the input.
struct [[nodiscard]] Clamped {
    std::int32_t value = 0;
    bool changed = false;
};
Clamped clampValue(std::int32_t value, std::int32_t low, std::int32_t high);

// First run of decimal digits in the text as an integer; -1 when there is none or it does
// not fit a signed 32-bit integer.
std::int32_t ParseLeadingNumber(std::string_view text);

// Whole MHz (first digit run, -1 on failure). The next digit run after the character that
// ended the first one is prefixed with "1" and stored in fraction (1 when there is none,
// -1 when it does not fit). An empty text returns -1 and leaves fraction untouched.
std::int32_t ParseFrequencyText(std::string_view text, std::int32_t& fraction);

// Whole MHz of an RfFrequency value: arithmetic shift for the band check, unsigned shift
// for the synthesizers; kHz value f = MHz * 1000 + low 16 bits - 1000.
std::int32_t rfMhzSigned(std::int32_t rfFrequency);
std::int32_t rfMhzUnsigned(std::int32_t rfFrequency);
std::int32_t rfKhz(std::int32_t rfFrequency);
// The packed value of a kHz frequency: (f / 1000) * 65536 + 1000 + f mod 1000, wrapping at 32 bits.
std::int32_t packRfKhz(std::int32_t khz);
// "474.500": MHz (unsigned shift), a dot and the last three digits of low 16 bits + 1000.
std::string formatRfFrequency(std::int32_t rfFrequency);

enum class BandVerdict { InBand, OutOfBand, IfOnly, NoType };

// Whether an RF frequency lies in the band of a type; the window marks the RF frequency box by it.
struct [[nodiscard]] BandCheck {
    BandVerdict verdict = BandVerdict::NoType;
};
BandCheck CheckRfBand(std::int32_t rfFrequency, int typeIndex);

// The RF frequency box text turned into a stored value, as the image writer and the
// frequency editor do it: MHz clamped to 10..862, kHz from the first three fraction digits.
struct RfFrequencyText {
    std::int32_t mhz = kRfMhzMin;
    std::int32_t rfFrequency = 0;
    std::string displayText; // " 474.500 MHz"
    bool mhzClamped = false;
};
RfFrequencyText normalizeRfFrequencyText(std::string_view text);

// 24-bit symbol-rate word: (rate kS/s * 2^24) / 15000, truncated.
std::uint32_t symbolRateWord(std::int32_t symbolRate);
bool isAutomaticSymbolRate(std::int32_t symbolRate);

// 32-bit IF NCO word: IfFrequency kHz * 2^32 / 120000, rounded.
std::uint32_t ifNcoWord(std::int32_t ifFrequencyKHz);

// Null-packet stuffing divider of a 100 MHz clock, as sent (divisors already minus one).
struct StuffingDivider {
    std::uint32_t nearDivisorMinusOne = 0;
    std::uint32_t farDivisorMinusOne = 0;
    std::uint32_t nearCount = 0;
    std::uint32_t farCount = 0;
    std::uint32_t ratio = 0;
};
StuffingDivider stuffingDivider(std::int32_t ncoFrequencyHz);

// RF level code c = ((RfLevel - 40) unsigned >> 1) + 105 (whole dBuV) and the half-dB step.
struct RfLevelCode {
    std::uint32_t code = 0;
    std::uint32_t halfStep = 0;
};
RfLevelCode rfLevelCode(std::int32_t rfLevel);
// Byte 2 of types above 9: code AND 0x7F clamped to 105..121, bit 7 = half step.
std::uint8_t halfStepLevelByte(std::int32_t rfLevel);

} // namespace tervane::config
