#include "calibration/CalibrationValues.h"

#include <cstdio>

namespace tervane::calibration {

std::string correctionText(int ppm) { return "Correction: " + std::to_string(ppm) + " ppm"; }

std::int64_t referenceOscillatorHz(int ppm) { return (std::int64_t{ppm} + kPpmBase) * kOscillatorHzPerPpmBase; }

std::string referenceOscillatorText(int ppm) {
    return "Reference Oscillator Frequency: " + std::to_string(referenceOscillatorHz(ppm)) + " Hz";
}

std::string voltageReferenceText(int mV) {
    // Whole volts, then always three mV digits: the four digits of the slider's range read
    // as d0.d1d2d3, and a value outside it is still shown correctly instead of being cut.
    const std::int64_t value = mV;
    const std::int64_t magnitude = value < 0 ? -value : value;
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, "%03d", static_cast<int>(magnitude % kMvPerVolt));
    return std::string("New Voltage Reference: ") + (value < 0 ? "-" : "") + std::to_string(magnitude / kMvPerVolt) +
           "." + fraction + " V";
}

std::int32_t voltageCorrectionPercent(int mV) {
    return static_cast<std::int32_t>(std::int64_t{mV} * kPercent / kNominalVoltageMv - kPercent);
}

std::string voltageCorrectionText(int mV) {
    return "Correction: " + std::to_string(voltageCorrectionPercent(mV)) + " %";
}

std::int32_t rfLevelCalibrationFromCode(std::uint8_t code) {
    return std::int32_t{code} * kRfLevelCalibrationNumerator / kRfLevelCalibrationDenominator -
           kRfLevelCalibrationOffset;
}

} // namespace tervane::calibration
