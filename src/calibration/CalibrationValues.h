#pragma once
// The calibration record of the selected module and the texts the calibration platform
// shows for it. The record reaches the device in bytes 117..127 of a module block, and the
// device echoes bytes 118..125 back in its read-back block.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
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

// Output option items and device-type items of the platform.
inline constexpr int kOptionStandard = 0;
inline constexpr int kOption50Ohm = 1;
inline constexpr int kOptionCount = 5;
inline constexpr int kCalibrationDeviceTypeCount = 14;

// Record bytes within a module block.
inline constexpr std::size_t kRecordOffset = 117;
inline constexpr std::size_t kRecordSize = 11;
inline constexpr std::uint8_t kRecordHead = 0x55;
inline constexpr std::uint8_t kRecordTail = 0xAA;
inline constexpr std::uint8_t kOption50OhmByte = 0x32;
inline constexpr std::uint8_t kOptionStandardByte = 0x4B;
inline constexpr std::uint8_t kDeviceTypeMask = 0x0F;
// The echo inside a read-back block, offsets from the block start.
inline constexpr std::size_t kEchoCorrectionOffset = 118;
inline constexpr std::size_t kEchoRfLevelOffset = 120;
inline constexpr std::size_t kEchoVoltageOffset = 122;
inline constexpr std::size_t kEchoOptionOffset = 124;
inline constexpr std::size_t kEchoDeviceTypeOffset = 125;
// The level code the RF level calibration is taken from, offset within a read-back block.
inline constexpr std::size_t kRfLevelCodeOffset = 3;

struct CalibrationRecord {
    int correctionPpm = 0;
    std::int32_t rfLevelCalibration = kDefaultRfLevelCalibration;
    int voltageMv = kMinVoltageMv;
    int option = kOptionStandard;   // RadioGroup1 item, -1 none
    int deviceType = -1;            // ComboBox1 item, -1 none
    bool operator==(const CalibrationRecord&) const = default;
};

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

// Bytes 117..127 of a module block for a pending record.
std::array<std::uint8_t, kRecordSize> encodeCalibrationRecord(const CalibrationRecord& record);

// The echo of a read-back module block (250 bytes): correction signed 16-bit BE, RF level
// calibration and voltage unsigned 16-bit BE, option "50 ohm" for 0x32 else "Standard",
// device type from byte 125 limited to 13. nullopt when the block is too short.
std::optional<CalibrationRecord> decodeCalibrationEcho(std::span<const std::uint8_t> moduleBlock);

} // namespace tervane::calibration
