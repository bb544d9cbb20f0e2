// The calibration platform's texts and values, the record written into a module block and
// the echo read back from one.

#include "calibration/CalibrationValues.h"

#include <gtest/gtest.h>
#include <vector>

namespace tervane::calibration {
namespace {

// One parameter row: a ppm setting and the exact two texts it must produce; the texts are compared
// as whole strings, so spacing and wording count.
struct OscillatorCase {
    int ppm;
    const char* correction;
    const char* frequency;
};
// GoogleTest calls this to print a row in test names and failure messages, so a failing row shows
// only as its ppm value.
void PrintTo(const OscillatorCase& c, std::ostream* os) { *os << c.ppm << " ppm"; }

class OscillatorTexts : public ::testing::TestWithParam<OscillatorCase> {};

TEST_P(OscillatorTexts, ShowCorrectionAndFrequency) {
    const OscillatorCase& c = GetParam();
    // The expected frequencies fit 120000000 Hz plus 120 Hz per ppm: 100 ppm gives 120000000 +
    // 12000 = 120012000, and -1 ppm gives 119999880.
    EXPECT_EQ(correctionText(c.ppm), c.correction);
    EXPECT_EQ(referenceOscillatorText(c.ppm), c.frequency);
}

INSTANTIATE_TEST_SUITE_P(
    SliderEnds, OscillatorTexts,
    ::testing::Values(OscillatorCase{100, "Correction: 100 ppm", "Reference Oscillator Frequency: 120012000 Hz"},
                      OscillatorCase{-100, "Correction: -100 ppm", "Reference Oscillator Frequency: 119988000 Hz"},
                      OscillatorCase{0, "Correction: 0 ppm", "Reference Oscillator Frequency: 120000000 Hz"},
                      OscillatorCase{-1, "Correction: -1 ppm", "Reference Oscillator Frequency: 119999880 Hz"}));

// One row: a voltage in millivolts, the reference text it shows as volts with three decimals, and
// the correction text.
struct VoltageCase {
    int mV;
    const char* reference;
    const char* correction;
};
void PrintTo(const VoltageCase& c, std::ostream* os) { *os << c.mV << " mV"; }

class VoltageTexts : public ::testing::TestWithParam<VoltageCase> {};

TEST_P(VoltageTexts, ShowReferenceAndTruncatedPercent) {
    const VoltageCase& c = GetParam();
    EXPECT_EQ(voltageReferenceText(c.mV), c.reference);
    // The percentages fit mV x 100 div 3800 minus 100, truncated: 4189 gives 418900 div 3800 =
    // 110, so 10 %; 42 gives 4200 div 3800 = 1, so -99 %.
    EXPECT_EQ(voltageCorrectionText(c.mV), c.correction);
}

INSTANTIATE_TEST_SUITE_P(SliderRangeAndBeyond, VoltageTexts,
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
    // The values fit code x 71743 div 1000 minus 200: 192 x 71743 = 13774656, div 1000 = 13774,
    // minus 200 = 13574.
    EXPECT_EQ(rfLevelCalibrationFromCode(192), 13574);
    EXPECT_EQ(rfLevelCalibrationFromCode(0), -200);
    EXPECT_EQ(rfLevelCalibrationFromCode(255), 18094); // 255 x 71743 = 18294465, div 1000 = 18294
    EXPECT_EQ(rfLevelCalibrationFromCode(1), -129);    // 71 - 200
}

} // namespace
} // namespace tervane::calibration
