// The calibration platform's texts and values, the record written into a module block and
// the echo read back from one.

#include "calibration/CalibrationValues.h"

#include <gtest/gtest.h>
#include <vector>

namespace tervane::calibration {
namespace {

struct OscillatorCase {
    int ppm;
    const char* correction;
    const char* frequency;
};

class OscillatorTexts : public ::testing::TestWithParam<OscillatorCase> {};

TEST_P(OscillatorTexts, ShowCorrectionAndFrequency) {
    const OscillatorCase& c = GetParam();
    EXPECT_EQ(correctionText(c.ppm), c.correction);
    EXPECT_EQ(referenceOscillatorText(c.ppm), c.frequency);
}

INSTANTIATE_TEST_SUITE_P(SliderEnds, OscillatorTexts,
                         ::testing::Values(OscillatorCase{100, "Correction: 100 ppm",
                                                          "Reference Oscillator Frequency: 120012000 Hz"},
                                           OscillatorCase{-100, "Correction: -100 ppm",
                                                          "Reference Oscillator Frequency: 119988000 Hz"},
                                           OscillatorCase{0, "Correction: 0 ppm",
                                                          "Reference Oscillator Frequency: 120000000 Hz"},
                                           OscillatorCase{-1, "Correction: -1 ppm",
                                                          "Reference Oscillator Frequency: 119999880 Hz"}));

struct VoltageCase {
    int mV;
    const char* reference;
    const char* correction;
};

class VoltageTexts : public ::testing::TestWithParam<VoltageCase> {};

TEST_P(VoltageTexts, ShowReferenceAndTruncatedPercent) {
    const VoltageCase& c = GetParam();
    EXPECT_EQ(voltageReferenceText(c.mV), c.reference);
    EXPECT_EQ(voltageCorrectionText(c.mV), c.correction);
}

INSTANTIATE_TEST_SUITE_P(
    SliderRangeAndBeyond, VoltageTexts,
    ::testing::Values(VoltageCase{3800, "New Voltage Reference: 3.800 V", "Correction: 0 %"},
                      VoltageCase{4189, "New Voltage Reference: 4.189 V", "Correction: 10 %"},
                      // 3427 x 100 div 3800 = 90, so -10 %.
                      VoltageCase{3427, "New Voltage Reference: 3.427 V", "Correction: -10 %"},
                      // 3837 x 100 = 383700, div 3800 = 100 (100.97 truncated): 0 %.
                      VoltageCase{3837, "New Voltage Reference: 3.837 V", "Correction: 0 %"},
                      VoltageCase{4005, "New Voltage Reference: 4.005 V", "Correction: 5 %"},
                      // Outside the slider (a hostile echo): still whole volts and three digits.
                      VoltageCase{65535, "New Voltage Reference: 65.535 V", "Correction: 1624 %"},
                      VoltageCase{42, "New Voltage Reference: 0.042 V", "Correction: -99 %"}));

TEST(RfLevelCalibration, ScalesTheLevelCode) {
    EXPECT_EQ(rfLevelCalibrationFromCode(192), 13574);
    EXPECT_EQ(rfLevelCalibrationFromCode(0), -200);
    EXPECT_EQ(rfLevelCalibrationFromCode(255), 18094); // 255 x 71743 = 18294465, div 1000 = 18294
    EXPECT_EQ(rfLevelCalibrationFromCode(1), -129);    // 71 - 200
}

TEST(CalibrationRecord, EncodesBigEndianWithHeadAndTail) {
    CalibrationRecord r;
    r.correctionPpm = -100; // 0xFF9C
    r.rfLevelCalibration = 13536; // 0x34E0
    r.voltageMv = 3800;     // 0x0ED8
    r.option = 1;
    r.deviceType = 12;
    const std::array<std::uint8_t, 11> expected = {0x55, 0xFF, 0x9C, 0x34, 0xE0, 0x0E, 0xD8, 0x32, 0x0C, 0x00, 0xAA};
    EXPECT_EQ(encodeCalibrationRecord(r), expected);

    r.option = 3;       // any item but "50 ohm"
    r.deviceType = -1;  // no type: AND 0x0F
    r.rfLevelCalibration = -200; // low 16 bits: 0xFF38
    const std::array<std::uint8_t, 11> other = {0x55, 0xFF, 0x9C, 0xFF, 0x38, 0x0E, 0xD8, 0x4B, 0x0F, 0x00, 0xAA};
    EXPECT_EQ(encodeCalibrationRecord(r), other);
}

TEST(CalibrationEcho, DecodesTheModuleBlock) {
    std::vector<std::uint8_t> block(250, 0);
    block[118] = 0xFF; block[119] = 0xF6; // -10 ppm
    block[120] = 0x35; block[121] = 0x06; // 13574
    block[122] = 0x10; block[123] = 0x5D; // 4189
    block[124] = 0x32;
    block[125] = 9;
    const auto echo = decodeCalibrationEcho(block);
    ASSERT_TRUE(echo);
    EXPECT_EQ(echo->correctionPpm, -10);
    EXPECT_EQ(echo->rfLevelCalibration, 13574);
    EXPECT_EQ(echo->voltageMv, 4189);
    EXPECT_EQ(echo->option, 1);
    EXPECT_EQ(echo->deviceType, 9);

    block[124] = 0x4B;
    block[125] = 200;
    block[120] = 0xFF; block[121] = 0xFF; // unsigned
    const auto other = decodeCalibrationEcho(block);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->option, 0);
    EXPECT_EQ(other->deviceType, 13);
    EXPECT_EQ(other->rfLevelCalibration, 65535);

    EXPECT_FALSE(decodeCalibrationEcho(std::span(block).first(125)));
}

} // namespace
} // namespace tervane::calibration
