// RF synthesizer bytes of every type and the 27 MHz clock synthesizer.
#include "config/ClockSynthesizer.h"
#include "config/RfSynthesizer.h"
#include "support/RfWord.h"

#include <gtest/gtest.h>

#include <array>

namespace tervane::config {
namespace {

using Bytes = std::array<std::uint8_t, 12>;

using testsupport::rf;

struct SynthCase {
    const char* name;
    int type;
    std::int32_t rfFrequency;
    bool off;
    std::int32_t rfLevel;
    Bytes bytes;
    std::int32_t storedBack;
};

class SynthesizerBytesTest : public ::testing::TestWithParam<SynthCase> {};

TEST_P(SynthesizerBytesTest, MatchesTheDeviceLayout) {
    const SynthCase& c = GetParam();
    const SynthesizerResult out = ComputeSynthesizerBytes(c.type, c.rfFrequency, c.off, c.rfLevel);
    EXPECT_EQ(out.bytes, c.bytes);
    EXPECT_EQ(out.rfFrequency, c.storedBack);
    EXPECT_EQ(out.rfFrequencyChanged, c.storedBack != c.rfFrequency);
}

// One case a line, the bytes as the device reads them.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Types, SynthesizerBytesTest, ::testing::Values(
    // Out of band: 65 MHz programmed, 70.000 MHz kept.
    SynthCase{"Type1Above", 1, rf(70, 0), false, 40, {0x07, 0xE7, 0x8D, 0, 0, 0, 0, 0, 0, 0, 0, 0}, rf(70, 0)},
    SynthCase{"Type1Off", 1, rf(70, 0), true, 40, {0x07, 0xE7, 0x8D, 2, 0, 0, 0, 2, 0, 0, 0, 0}, rf(70, 0)},
    SynthCase{"Type3", 3, rf(200, 0), false, 40, {0x12, 0x73, 0x8D, 4, 0, 0, 0, 0, 0, 0, 0, 0}, rf(200, 0)},
    SynthCase{"Type4In", 4, rf(460, 0), false, 40, {1, 0x5C, 0x83, 8, 0x2D, 0x8F, 0x8D, 4, 0, 0, 0, 0}, rf(460, 0)},
    SynthCase{"Type4Above", 4, rf(480, 0), false, 40, {1, 0x5C, 0x83, 8, 0x2E, 0x57, 0x8D, 4, 0, 0, 0, 0}, rf(480, 0)},
    // 474.030 rounds to 474.050 before the divider: N = 597200 / 50 = 11944.
    SynthCase{"Type5Rounds", 5, rf(474, 30), false, 40, {1, 0x5C, 0x83, 12, 0x2E, 0xA8, 0x8D, 4, 0, 0, 0, 0}, rf(474, 50)},
    SynthCase{"Type5HalfUp", 5, rf(474, 25), false, 40, {1, 0x5C, 0x83, 12, 0x2E, 0xA8, 0x8D, 4, 0, 0, 0, 0}, rf(474, 50)},
    SynthCase{"Type5BelowHalf", 5, rf(474, 24), false, 40, {1, 0x5C, 0x83, 12, 0x2E, 0xA7, 0x8D, 4, 0, 0, 0, 0}, rf(474, 0)},
    SynthCase{"Type5Off", 5, rf(474, 50), true, 40, {1, 0x5C, 0x83, 14, 0x2E, 0xA8, 0x8D, 6, 0, 0, 0, 0}, rf(474, 50)},
    SynthCase{"Type7", 7, rf(474, 0), false, 40, {2, 1, 0x40, 2, 0x90, 0x21, 0, 1, 0x42, 0x03, 0xCE, 0x8F}, rf(474, 0)},
    SynthCase{"Type7Off", 7, rf(474, 0), true, 40, {2, 1, 0x40, 2, 0x90, 0x21, 0, 1, 0x42, 1, 0, 1}, rf(474, 0)},
    SynthCase{"Type8", 8, rf(100, 0), false, 40, {2, 1, 0x40, 2, 0x90, 0x20, 0, 1, 0x42, 0x02, 0xE4, 0xAF}, rf(100, 0)},
    // 474.010 rounds to 474.012 (12.5 kHz, truncated to kHz); level 41 = 105 dBuV + half.
    SynthCase{"Type9", 9, rf(474, 10), false, 41, {0xA1, 0x33, 0xA5, 0, 0x69, 5, 1, 0, 1, 0xA6, 0, 0}, rf(474, 12)},
    SynthCase{"Type12", 12, rf(474, 10), true, 41, {0xA1, 0x33, 0xA5, 0, 0, 5, 0, 0, 0, 0xA6, 0, 0}, rf(474, 12)},
    // LO fraction near an integer: the alternate LO and bit 7 of byte 3.
    SynthCase{"Type9AlternateLo", 9, rf(50, 0), false, 40, {0x77, 0x19, 0xEB, 0x80, 0x69, 0, 1, 0, 1, 94, 0, 0}, rf(50, 0)},
    // Clamped to 860 MHz and stored back; the band code follows the MHz before clamping.
    SynthCase{"Type13Clamped", 13, rf(900, 0), false, 40, {0xC8, 0x19, 0xEB, 0x80, 0, 0, 1, 0, 0, 247, 0, 0}, rf(860, 0)},
    SynthCase{"Type0", 0, rf(474, 30), false, 40, Bytes{}, rf(474, 50)},
    SynthCase{"NoType", -1, rf(474, 30), false, 40, Bytes{}, rf(474, 50)},
    SynthCase{"UnknownType", 255, rf(474, 30), false, 40, Bytes{}, rf(474, 30)}),
    // clang-format on
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(SynthesizerBytes, HighBitFrequencyIsClampedWithoutOverflow) {
    const std::int32_t highBit = static_cast<std::int32_t>(0xFFFF0000u | 1999u); // MHz 65535.999
    const SynthesizerResult type9 = ComputeSynthesizerBytes(9, highBit, false, 40);
    EXPECT_EQ(type9.rfFrequency, rf(860, 0));
    EXPECT_EQ(type9.bytes[9], 175); // beyond the band table
    // Below type 9 the 50 kHz rounding carries into MHz 65536, which wraps to 0 MHz.
    const SynthesizerResult type5 = ComputeSynthesizerBytes(5, highBit, false, 40);
    EXPECT_EQ(type5.rfFrequency, 1000);
    EXPECT_EQ(type5.bytes[4], 0x4C); // clamped to 862 MHz: N = 985150 / 50 = 19703 = 0x4CF7
    EXPECT_EQ(type5.bytes[5], 0xF7);
}

TEST(SearchClockSynthesizer, FindsTheFirstBestSettingAtTheBandEdges) {
    const ClockSynthesizerSetting top = SearchClockSynthesizer(7100000);
    EXPECT_TRUE(top.found);
    // P = 15, M = 36, N = 142 is just as exact; the first in loop order (M = 18) stays.
    EXPECT_EQ(top.outputDivider, 15);
    EXPECT_EQ(top.m, 18);
    EXPECT_EQ(top.n, 71);
    EXPECT_EQ(top.pPrime, 3);
    EXPECT_EQ(top.q, 31);
    EXPECT_EQ(top.r, 10);
    EXPECT_EQ(top.vcoRange, 0);
    EXPECT_EQ(top.pllWord(), 0x047053ECu);
    EXPECT_EQ(top.achievedHz, 7100000);

    const ClockSynthesizerSetting bottom = SearchClockSynthesizer(950000);
    EXPECT_EQ(bottom.outputDivider, 106);
    EXPECT_EQ(bottom.m, 270);
    EXPECT_EQ(bottom.n, 1007);
}

TEST(SearchClockSynthesizer, UnreachableTargetFallsBackToOnes) {
    const ClockSynthesizerSetting none = SearchClockSynthesizer(0);
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.outputDivider, 1);
    EXPECT_EQ(none.n, 1);
    EXPECT_EQ(none.q, 1);
    EXPECT_EQ(none.vcoRange, 0);
}

TEST(ClockSynthesizerFrequency, EvaluatesWordsAndRejectsInvalidOnes) {
    EXPECT_EQ(ClockSynthesizerFrequency(15, 0x047053ECu), 7100000);
    EXPECT_EQ(ClockSynthesizerFrequency(15 + 0x400, 0x047053ECu), 7100000); // divider is 10 bits
    EXPECT_EQ(ClockSynthesizerFrequency(0, 0x047053ECu), 0);
    EXPECT_EQ(ClockSynthesizerFrequency(15, 0x000053ECu), 0);             // N = 0
    EXPECT_EQ(ClockSynthesizerFrequency(15, 0x04705000u | (0u << 5)), 0); // Q = 0
    // N = 1, R = 5, Q = 1, P' = 0: M = -4 would be meaningless.
    EXPECT_EQ(ClockSynthesizerFrequency(1, (1u << 20) | (5u << 11) | (1u << 5)), 0);
    EXPECT_EQ(ClockSynthesizerFrequency(1, (1u << 20) | (1u << 11) | (1u << 5)), 0); // M = 0
    EXPECT_GE(ClockSynthesizerFrequency(0x3FF, 0xFFFFFFFFu), 0);
}

TEST(ClockSynthesizer, AchievedFrequencyReadsBackFromItsWord) {
    for (std::int32_t f : {950000, 1000000, 2345678, 5000000, 6875000, 7099999, 7100000}) {
        const ClockSynthesizerSetting s = SearchClockSynthesizer(f);
        EXPECT_EQ(ClockSynthesizerFrequency(static_cast<std::uint32_t>(s.outputDivider), s.pllWord()), s.achievedHz)
            << f;
    }
}

TEST(ReachedClockSynthesizerFrequency, EvaluatesTheFoundWordOrReportsNone) {
    EXPECT_EQ(ReachedClockSynthesizerFrequency(7100000), std::optional<std::int64_t>(7100000));
    EXPECT_EQ(ReachedClockSynthesizerFrequency(0), std::nullopt);
}

} // namespace
} // namespace tervane::config
