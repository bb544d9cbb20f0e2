// Parsing, RF frequency text, band check and the device words of the module block.
#include "config/ParameterArithmetic.h"

#include <gtest/gtest.h>

namespace tervane::config {
namespace {

// The parser skips to the first run of digits and ignores what follows. No digits, or a value
// above 2147483647, both give -1.
TEST(ParseLeadingNumber, TakesFirstDigitRunAndFailsWithMinusOne) {
    EXPECT_EQ(ParseLeadingNumber("  36150 kHz (def)"), 36150);
    EXPECT_EQ(ParseLeadingNumber("abc12x34"), 12);
    EXPECT_EQ(ParseLeadingNumber(""), -1);
    EXPECT_EQ(ParseLeadingNumber("User Default"), -1);
    EXPECT_EQ(ParseLeadingNumber("2147483647"), 2147483647);
    EXPECT_EQ(ParseLeadingNumber("2147483648"), -1);
}

// The fraction digits come back behind a leading 1 so that leading zeros survive: "05" gives 105,
// "5" gives 15, and no fraction gives 1. Ten digits make 11234567890, which does not fit in 32
// bits, so the fraction is -1.
TEST(ParseFrequencyText, SplitsWholeAndPrefixedFraction) {
    std::int32_t fraction = 77;
    EXPECT_EQ(ParseFrequencyText("", fraction), -1);
    EXPECT_EQ(fraction, 77); // untouched
    EXPECT_EQ(ParseFrequencyText("474.05", fraction), 474);
    EXPECT_EQ(fraction, 105);
    EXPECT_EQ(ParseFrequencyText("474", fraction), 474);
    EXPECT_EQ(fraction, 1);
    EXPECT_EQ(ParseFrequencyText("474,5", fraction), 474);
    EXPECT_EQ(fraction, 15);
    EXPECT_EQ(ParseFrequencyText(" 474.500 MHz", fraction), 474);
    EXPECT_EQ(fraction, 1500);
    EXPECT_EQ(ParseFrequencyText("474.1234567890", fraction), 474);
    EXPECT_EQ(fraction, -1); // "11234567890" does not fit
}

// One case: the input text, the expected display and the stored value MHz × 65536 + 1000 + kHz.
struct TextCase {
    const char* text;
    const char* display;
    std::int32_t rfFrequency;
};

class RfFrequencyTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(RfFrequencyTextTest, NormalisesToStoredValueAndDisplay) {
    const RfFrequencyText out = normalizeRfFrequencyText(GetParam().text);
    EXPECT_EQ(out.displayText, GetParam().display);
    EXPECT_EQ(out.rfFrequency, GetParam().rfFrequency);
}

// Out-of-range or digit-free input clamps to 10 or 862 MHz. A long fraction keeps its first three
// digits, and one too long to read counts as .000.
INSTANTIATE_TEST_SUITE_P(
    Typed, RfFrequencyTextTest,
    ::testing::Values(
        TextCase{"474.5", " 474.500 MHz", 474 * 65536 + 1500}, TextCase{"474.25", " 474.250 MHz", 474 * 65536 + 1250},
        TextCase{"474", " 474.000 MHz", 474 * 65536 + 1000}, TextCase{"474,5", " 474.500 MHz", 474 * 65536 + 1500},
        TextCase{"474.05", " 474.050 MHz", 474 * 65536 + 1050},
        TextCase{"474.123456789", " 474.123 MHz", 474 * 65536 + 1123},  // nine digits need 64 bits
        TextCase{"474.1234567890", " 474.000 MHz", 474 * 65536 + 1000}, // unreadable fraction
        TextCase{"5", " 10.000 MHz", 10 * 65536 + 1000}, TextCase{"900", " 862.000 MHz", 862 * 65536 + 1000},
        TextCase{"no digits", " 10.000 MHz", 10 * 65536 + 1000}, TextCase{"", " 10.000 MHz", 10 * 65536 + 1000}));

// With bit 31 set, the upper half reads 32768 unsigned but -32768 signed, and the low half 1500 is
// 1000 + 500 kHz. packRfKhz wraps 32768500 kHz back into bit 31. Formatting uses the unsigned MHz
// and three kHz digits, so 1012 shows as .012.
TEST(RfFrequencyFields, HighBitValuesUseUnsignedMhzAndWrapOnPacking) {
    const std::int32_t highBit = static_cast<std::int32_t>(0x80000000u | 1500u); // MHz 32768, 500 kHz
    EXPECT_EQ(rfMhzUnsigned(highBit), 32768);
    EXPECT_EQ(rfMhzSigned(highBit), -32768);
    EXPECT_EQ(rfKhz(highBit), 32768 * 1000 + 500);
    EXPECT_EQ(packRfKhz(32768 * 1000 + 500), highBit);
    EXPECT_EQ(formatRfFrequency(highBit), "32768.500");
    EXPECT_EQ(formatRfFrequency(474 * 65536 + 1012), "474.012");
}

// Type 1 accepts 48 to 65 MHz inclusive, 65.999 included. Type 0 is IfOnly at any frequency, and
// -1 or 255 has no type.
TEST(CheckRfBand, VerdictByTypeAndSignedMhz) {
    const std::int32_t mhz70 = 70 * 65536 + 1000;
    EXPECT_EQ(CheckRfBand(mhz70, 1).verdict, BandVerdict::OutOfBand);
    EXPECT_EQ(CheckRfBand(65 * 65536 + 1999, 1).verdict, BandVerdict::InBand); // edges inclusive
    EXPECT_EQ(CheckRfBand(48 * 65536 + 1000, 1).verdict, BandVerdict::InBand);
    EXPECT_EQ(CheckRfBand(mhz70, 0).verdict, BandVerdict::IfOnly);
    EXPECT_EQ(CheckRfBand(mhz70, -1).verdict, BandVerdict::NoType);
    EXPECT_EQ(CheckRfBand(mhz70, 255).verdict, BandVerdict::NoType);
    EXPECT_EQ(CheckRfBand(861 * 65536 + 1000, 13).verdict, BandVerdict::OutOfBand);
    // A high-bit value reads as negative MHz here: out of band, never in.
    EXPECT_EQ(CheckRfBand(static_cast<std::int32_t>(0x80000000u | 1000u), 7).verdict, BandVerdict::OutOfBand);
}

// The words match rate × 2^27 / 120000 truncated: 6900 gives 7717519.36, that is 0x75C28F. The
// 0x2000000 flag is left out of the product, and any value carrying it, -1 included, is automatic.
TEST(SymbolRateWord, Uses64BitProductAndMasksRate) {
    EXPECT_EQ(symbolRateWord(6900), 0x75C28Fu);
    EXPECT_EQ(symbolRateWord(7230), 0x7B645Au);
    EXPECT_EQ(symbolRateWord(950), 0x10369Du);
    EXPECT_EQ(symbolRateWord(0x2000000 + 6900), 0x75C28Fu); // auto flag is not part of the rate
    EXPECT_EQ(symbolRateWord(0xFFFFFF), 0x7B22D6u);         // product exceeds 32 bits
    EXPECT_TRUE(isAutomaticSymbolRate(0x2000000 + 6900));
    EXPECT_TRUE(isAutomaticSymbolRate(-1));
    EXPECT_FALSE(isAutomaticSymbolRate(0x1000000));
}

// The word is IF × 2^32 / 120000, raised by one only when the remainder exceeds 60000, half of
// 120000.
TEST(IfNcoWord, RoundsOnlyAboveHalfTheReference) {
    EXPECT_EQ(ifNcoWord(36150), 0x4D1EB852u);
    EXPECT_EQ(ifNcoWord(30392), 0x40D61593u); // remainder 60032: rounded up
    EXPECT_EQ(ifNcoWord(29608), 0x3F29EA6Du); // remainder 59968: kept
    EXPECT_EQ(ifNcoWord(0), 0u);
}

struct StuffingCase {
    std::int32_t nco;
    StuffingDivider expected;
};

class StuffingDividerTest : public ::testing::TestWithParam<StuffingCase> {};

// In each case, near count × near divisor + far count × far divisor equals the total count ×
// 100000000 / nco. For 7000000, 5 × 14 + 2 × 15 = 100 clocks over 7 outputs.
TEST_P(StuffingDividerTest, SplitsTheClockIntoTwoDivisors) {
    const StuffingDivider s = stuffingDivider(GetParam().nco);
    const StuffingDivider& e = GetParam().expected;
    EXPECT_EQ(s.nearDivisorMinusOne, e.nearDivisorMinusOne);
    EXPECT_EQ(s.farDivisorMinusOne, e.farDivisorMinusOne);
    EXPECT_EQ(s.nearCount, e.nearCount);
    EXPECT_EQ(s.farCount, e.farCount);
    EXPECT_EQ(s.ratio, e.ratio);
}

// ratio is the near count over the far count with halves rounded up, and it is 1 when the divisor
// is exact.
INSTANTIATE_TEST_SUITE_P(
    Frequencies, StuffingDividerTest,
    ::testing::Values(StuffingCase{5000000, {19, 0, 1, 0, 1}},  // exact divisor
                      StuffingCase{6000000, {16, 15, 2, 1, 2}}, // equal distances pick the higher divisor
                      StuffingCase{7000000, {13, 14, 5, 2, 3}}, // ratio (5 + 1) / 2 rounds the half up
                      StuffingCase{9999999, {9, 10, 9999989, 10, 999999}},
                      StuffingCase{0, {110, 111, 8, 1, 8}},      // clamped to 900000
                      StuffingCase{20000000, {9, 0, 1, 0, 1}})); // clamped to 10000000

// The code is 105 plus half the level above 40, so 72 gives 121. Bit 7 of the byte marks an odd
// level, so 41 gives 0x80 | 0x69 = 0xE9.
TEST(RfLevelCode, HalfStepsAndClampOfTheLevelByte) {
    EXPECT_EQ(rfLevelCode(40).code, 105u);
    EXPECT_EQ(rfLevelCode(41).halfStep, 1u);
    EXPECT_EQ(rfLevelCode(72).code, 121u);
    EXPECT_EQ(halfStepLevelByte(41), 0xE9);
    EXPECT_EQ(halfStepLevelByte(40), 0x69);
    EXPECT_EQ(halfStepLevelByte(72), 0x79);
    EXPECT_EQ(halfStepLevelByte(255), 0xE9); // code 212 AND 0x7F = 84, clamped to 105, odd
    EXPECT_EQ(halfStepLevelByte(30), 0x69);  // below 40 wraps as unsigned, then clamps
}

// changed tells the caller the input was out of range, which the value alone cannot show.
TEST(ClampValue, ReportsWhetherItChanged) {
    EXPECT_EQ(clampValue(5, 10, 862).value, 10);
    EXPECT_TRUE(clampValue(5, 10, 862).changed);
    EXPECT_FALSE(clampValue(474, 10, 862).changed);
}

} // namespace
} // namespace tervane::config
