/*
 * Turns a packed RF frequency into the synthesizer bytes of one device type.
 * ComputeSynthesizerBytes unpacks whole MHz and kHz and rounds kHz to the 50 kHz grid for types
 * below 9. It then dispatches types 1..6 to fillSingleOrDual, 7 and 8 to fillWideband, and 9..13
 * to a 12.5 kHz rounding and fillFractional; other types leave the bytes zero. Clamping goes
 * through clampToBand with the MHz taken before rounding. The result carries the repacked
 * frequency and whether it differs from the input.
 */
#include "config/RfSynthesizer.h"

#include "config/ParameterArithmetic.h"
#include "device/DeviceCatalogue.h"

namespace tervane::config {
namespace {

constexpr int kFractionalSynthesizerFirstType = 9;
constexpr std::int32_t kCoarseStepKHz = 50;
constexpr std::int32_t kSingleConversionIfKHz = 36150;
constexpr std::int32_t kDualConversionIfKHz = 123150;
constexpr std::int32_t kWidebandIfKHz = 1086150;
constexpr std::int32_t kFractionalLoOffsetKHz = 1219998;
constexpr std::int32_t kFractionalLoAlternateKHz = 1222000;
constexpr std::int32_t kComparisonStepKHz = 10000; // 10 MHz comparison frequency
constexpr std::int32_t kFractionalModulus = 32767;
constexpr std::int32_t kFractionSpurLow = 800; // fractions near an integer boundary use the alternate LO
constexpr std::int32_t kFractionSpurHigh = 31967;
constexpr std::uint8_t kRfOutputOffBit = 2;

// f clamped to the band by the MHz taken before rounding, as the synthesizer programs it.
std::int32_t clampToBand(int typeIndex, std::int32_t mhz, std::int32_t f) {
    const auto band = device::bandLimits(typeIndex);
    if (!band) return f;
    // An out-of-band frequency becomes the band edge in whole kHz, e.g. a high limit of 900 gives
    // 900000.
    if (mhz < band->lowMhz) return band->lowMhz * 1000;
    if (mhz > band->highMhz) return band->highMhz * 1000;
    return f;
}

std::uint8_t fractionalBandCode(std::int32_t mhz) {
    // The tests run top down, so the first match wins: 850 MHz misses the 855 test and gets 238,
    // while 400 MHz reaches the formula, 103 + 6*9 = 157.
    if (mhz < 45 || mhz > 900) return 175;
    if (mhz <= 74) return 94;
    if (mhz >= 855) return 247;
    if (mhz >= 825) return 238;
    // 50 MHz rows from 75..124 (103) to 775..824 (229), nine apart.
    return static_cast<std::uint8_t>(103 + ((mhz - 75) / 50) * 9);
}

void fillSingleOrDual(int type, std::int32_t f, SynthesizerResult& out) {
    auto& b = out.bytes;
    if (type == 4 || type == 5) {
        // n counts 50 kHz steps of f plus the dual-conversion IF; bits 8..14 of n go to byte 4 and
        // its low byte to byte 5.
        const std::int32_t n = (f + kDualConversionIfKHz) / kCoarseStepKHz;
        b[0] = 1;
        b[1] = 0x5C;
        b[2] = 0x83;
        b[3] = type == 4 ? 8 : 12;
        b[4] = static_cast<std::uint8_t>((n >> 8) & 0x7F);
        b[5] = static_cast<std::uint8_t>(n & 0xFF);
        b[6] = 0x8D;
        b[7] = 4;
    } else {
        const std::int32_t n = (f + kSingleConversionIfKHz) / kCoarseStepKHz;
        b[0] = static_cast<std::uint8_t>((n >> 8) & 0x7F);
        b[1] = static_cast<std::uint8_t>(n & 0xFF);
        b[2] = 0x8D;
        b[3] = (type == 1 || type == 2) ? 0 : 4;
    }
}

void fillWideband(int type, std::int32_t f, bool rfOutputOff, SynthesizerResult& out) {
    static constexpr std::uint8_t kHead[9] = {0x02, 0x01, 0x40, 0x02, 0x90, 0x21, 0x00, 0x01, 0x42};
    auto& b = out.bytes;
    for (int i = 0; i < 9; ++i) b[i] = kHead[i];
    if (type == 8) b[5] = 0x20;
    const std::int32_t n = (f + kWidebandIfKHz) / kCoarseStepKHz;
    // w holds n/64 from bit 9 up and n%64 at bits 2..7, with the low two bits set; e.g. n = 31723
    // gives 495*512 + 43*4 + 3 = 253615.
    const std::int32_t w = (n / 64) * 512 + (n % 64) * 4 + 3;
    if (rfOutputOff) {
        b[9] = 1;
        b[10] = 0;
        b[11] = 1;
    } else {
        b[9] = static_cast<std::uint8_t>((w >> 16) & 0xFF);
        b[10] = static_cast<std::uint8_t>((w >> 8) & 0xFF);
        b[11] = static_cast<std::uint8_t>(w & 0xFF);
    }
}

void fillFractional(int type, std::int32_t mhz, std::int32_t f, bool rfOutputOff, std::int32_t rfLevel,
                    SynthesizerResult& out) {
    auto& b = out.bytes;
    std::int32_t lo = (f + 25) + kFractionalLoOffsetKHz;
    // The fraction is lo's remainder in 10 MHz scaled to the 32767 modulus; outside 800..31967 the
    // alternate offset is taken and byte 3 marks it. E.g. f = 100000 gives lo = 1320023 and
    // fraction 75, so lo becomes 1322025.
    if (((lo % kComparisonStepKHz) * kFractionalModulus) / kComparisonStepKHz < kFractionSpurLow ||
        ((lo % kComparisonStepKHz) * kFractionalModulus) / kComparisonStepKHz > kFractionSpurHigh) {
        lo = (f + 25) + kFractionalLoAlternateKHz;
        b[3] = 0x80;
    }
    const std::int32_t integer = lo / kComparisonStepKHz;
    const std::int32_t m = (lo % kComparisonStepKHz) * kFractionalModulus;
    std::int32_t k = m / kComparisonStepKHz;
    // Rounds k half up: for lo = 1322025, m = 66353175 gives k = 6635 with remainder 3175, so k
    // stays 6635.
    if (m % kComparisonStepKHz > kComparisonStepKHz / 2 - 1) ++k;
    const RfLevelCode level = rfLevelCode(rfLevel);
    b[0] = static_cast<std::uint8_t>((integer - 8) & 0xFF);
    b[1] = static_cast<std::uint8_t>(k >> 8);
    b[2] = static_cast<std::uint8_t>(k & 0xFF);
    // Only type 9 takes the level code in byte 4 and a 1 in byte 8; types 10..13 get 0 in both.
    b[4] = type > kFractionalSynthesizerFirstType ? 0 : static_cast<std::uint8_t>(level.code & 0xFF);
    b[5] = static_cast<std::uint8_t>(5 * level.halfStep);
    b[6] = rfOutputOff ? 0 : 1;
    b[7] = 0;
    b[8] = type > kFractionalSynthesizerFirstType ? 0 : 1;
    b[9] = fractionalBandCode(mhz);
}

} // namespace

SynthesizerResult ComputeSynthesizerBytes(int typeIndex, std::int32_t rfFrequency, bool rfOutputOff,
                                          std::int32_t rfLevel) {
    SynthesizerResult out;
    out.rfFrequency = rfFrequency;
    const std::int32_t mhz = rfMhzUnsigned(rfFrequency);
    std::int32_t f = rfKhz(rfFrequency);

    // Every type below 9 is rounded and repacked here, including -1 and 0, which fill no bytes.
    if (typeIndex < kFractionalSynthesizerFirstType) {
        std::int32_t q = f / kCoarseStepKHz;
        // Remainders of 25 kHz and more round up: 100025 becomes 100050, and 100024 becomes
        // 100000.
        if (f % kCoarseStepKHz > kCoarseStepKHz / 2 - 1) ++q;
        f = q * kCoarseStepKHz;
        out.rfFrequency = packRfKhz(f);
    }

    switch (typeIndex) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
        fillSingleOrDual(typeIndex, clampToBand(typeIndex, mhz, f), out);
        if (rfOutputOff) {
            out.bytes[3] |= kRfOutputOffBit;
            out.bytes[7] |= kRfOutputOffBit;
        }
        break;
    case 7:
    case 8: fillWideband(typeIndex, clampToBand(typeIndex, mhz, f), rfOutputOff, out); break;
    case 9:
    case 10:
    case 11:
    case 12:
    case 13: {
        f = clampToBand(typeIndex, mhz, f);
        // Rounds to 12.5 kHz in tenths of a kHz: 100007 gives t = 1000070, remainder 70 > 62, q =
        // 8001 and f = 100012, the half kHz truncated.
        const std::int32_t t = f * 10;
        std::int32_t q = t / 125;
        if (t % 125 > 62) ++q;
        f = (q * 125) / 10;
        out.rfFrequency = packRfKhz(f);
        fillFractional(typeIndex, mhz, f, rfOutputOff, rfLevel, out);
        break;
    }
    default: break; // type 0 (IF only), none and unknown types: no synthesizer
    }
    // Compares the packed values, so any rounding or clamping sets the flag.
    out.rfFrequencyChanged = out.rfFrequency != rfFrequency;
    return out;
}

} // namespace tervane::config
