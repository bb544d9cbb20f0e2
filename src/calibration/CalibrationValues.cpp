#include "calibration/CalibrationValues.h"

#include "common/ByteReader.h"

#include <cstdio>

namespace tervane::calibration {
namespace {

constexpr std::size_t kModuleBlockMinimum = kEchoDeviceTypeOffset + 1;
constexpr int kMaxDeviceTypeIndex = kCalibrationDeviceTypeCount - 1;

} // namespace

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

std::array<std::uint8_t, kRecordSize> encodeCalibrationRecord(const CalibrationRecord& record) {
    const auto low16 = [](std::int64_t v) { return static_cast<std::uint16_t>(static_cast<std::uint64_t>(v) & 0xFFFF); };
    const auto put16 = [](std::array<std::uint8_t, kRecordSize>& out, std::size_t at, std::uint16_t v) {
        out[at] = static_cast<std::uint8_t>(v >> 8); // big-endian, as the device expects
        out[at + 1] = static_cast<std::uint8_t>(v & 0xFF);
    };
    std::array<std::uint8_t, kRecordSize> out{};
    out[0] = kRecordHead;
    put16(out, kEchoCorrectionOffset - kRecordOffset, low16(record.correctionPpm));
    put16(out, kEchoRfLevelOffset - kRecordOffset, low16(record.rfLevelCalibration));
    put16(out, kEchoVoltageOffset - kRecordOffset, low16(record.voltageMv));
    out[kEchoOptionOffset - kRecordOffset] = record.option == kOption50Ohm ? kOption50OhmByte : kOptionStandardByte;
    out[kEchoDeviceTypeOffset - kRecordOffset] =
        static_cast<std::uint8_t>(static_cast<std::uint32_t>(record.deviceType) & kDeviceTypeMask);
    out[kRecordSize - 2] = 0;
    out[kRecordSize - 1] = kRecordTail;
    return out;
}

std::optional<CalibrationRecord> decodeCalibrationEcho(std::span<const std::uint8_t> moduleBlock) {
    if (moduleBlock.size() < kModuleBlockMinimum) return std::nullopt;
    common::ByteReader reader(moduleBlock);
    CalibrationRecord record;
    reader.seek(kEchoCorrectionOffset);
    record.correctionPpm = static_cast<std::int16_t>(reader.getUInt16BE());
    record.rfLevelCalibration = reader.getUInt16BE();
    record.voltageMv = reader.getUInt16BE();
    record.option = reader.getUInt8() == kOption50OhmByte ? kOption50Ohm : kOptionStandard;
    const int type = reader.getUInt8();
    record.deviceType = type > kMaxDeviceTypeIndex ? kMaxDeviceTypeIndex : type;
    return record;
}

} // namespace tervane::calibration
