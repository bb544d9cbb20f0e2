#pragma once
// The texts and values the calibration platform shows for the calibration record of the
// selected module (the record itself and its bytes: config/CalibrationRecord.h and the image
// writer and read-back decoder).

#include <cstdint>
#include <string>

namespace tervane::calibration {

// Reference oscillator: nominal 120 MHz, corrected in whole ppm.
inline constexpr int kMinCorrectionPpm = -100;
inline constexpr int kMaxCorrectionPpm = 100;
inline constexpr std::int64_t kPpmBase = 1'000'000;
inline constexpr std::int64_t kOscillatorHzPerPpmBase = 120; // (ppm + 1e6) x 120 Hz

// Voltage reference in mV: nominal 3.800 V, slider about -10 % .. +10 %.
inline constexpr int kMinVoltageMv = 3427;
inline constexpr int kMaxVoltageMv = 4189;
inline constexpr int kNominalVoltageMv = 3800;
inline constexpr int kMvPerVolt = 1000;
inline constexpr int kPercent = 100;

// RF level calibration: form default, and the scale of a read-back level code.
inline constexpr std::int32_t kDefaultRfLevelCalibration = 13536;
inline constexpr std::int32_t kRfLevelCalibrationNumerator = 71743;
inline constexpr std::int32_t kRfLevelCalibrationDenominator = 1000;
inline constexpr std::int32_t kRfLevelCalibrationOffset = 200;

// Output option items of the platform.
inline constexpr int kOptionCount = 5;

// "Correction: " + ppm + " ppm".
std::string correctionText(int ppm);
// (ppm + 1,000,000) x 120 Hz, in 64 bits.
std::int64_t referenceOscillatorHz(int ppm);
// "Reference Oscillator Frequency: " + Hz + " Hz".
std::string referenceOscillatorText(int ppm);
// "New Voltage Reference: " + volts + "." + three mV digits + " V"; 3800 gives "3.800".
std::string voltageReferenceText(int mV);
// mV x 100 div 3800 - 100, truncating.
std::int32_t voltageCorrectionPercent(int mV);
// "Correction: " + percent + " %".
std::string voltageCorrectionText(int mV);
// code x 71743 div 1000 - 200 (32-bit signed): 192 gives 13574, 0 gives -200.
std::int32_t rfLevelCalibrationFromCode(std::uint8_t code);

} // namespace tervane::calibration
