#pragma once
// The calibration record of one module: what the calibration platform edits, what the image
// writer carries to the device in bytes 117..127 of the module block, and what the device
// echoes in bytes 118..125 of its read-back block.

#include <cstdint>

namespace tervane::config {

struct CalibrationRecord {
    std::int32_t referenceOscillatorPpm = 0; // -100..+100
    std::int32_t rfLevelCalibration = 13536; // sent as its low 16 bits
    std::int32_t voltageReference = 3427;    // mV
    std::int32_t outputOption = 0;           // option row; 1 = "50 ohm", every other row "Standard"
    std::int32_t deviceType = -1;            // type row, -1 none; sent as its low 4 bits
    bool operator==(const CalibrationRecord&) const = default;
};

} // namespace tervane::config
