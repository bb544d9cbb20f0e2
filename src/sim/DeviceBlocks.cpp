/*
 * Builds the byte blocks a simulated modulator keeps for each module. makeFactoryBlock lays down a
 * fresh configuration for a type index. makeReadbackBlock copies a stored block and overwrites its
 * status, measurement and calibration bytes from a LiveStatus, as a device would answer a read. A
 * small catalogue maps each modulator type code to its type index and its single or quad layout.
 * takeCalibration reads the calibration values back out of a block, but only when the block's head
 * and tail markers match.
 */
#include "sim/DeviceBlocks.h"

#include "common/ByteWriter.h"
#include "common/OleDateTime.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace tervane::sim {

namespace {

// One row per known type code; codes absent from the table count as unknown.
struct CatalogueEntry {
    std::uint16_t code;
    int typeIndex;
    bool quad;
};

constexpr CatalogueEntry kCatalogue[] = {
    {310, 0, false},  {311, 1, false},  {312, 2, false}, {313, 3, false}, {314, 4, false},
    {315, 5, false},  {316, 6, false},  {317, 7, false}, {318, 8, false}, {319, 9, true},
    {321, 10, false}, {322, 11, false}, {324, 12, true}, {325, 13, true},
};

constexpr int kType9 = 9;              // quad with the level in the synthesizer bytes
constexpr int kFirstHalfStepType = 10; // level code with a half-dB bit in byte 2

// Factory settings: 64QAM, DVB FEC, 6900 kS/s, IF 36150 kHz, level code 60 (115 dBuV),
// null-packet byte clock 5 MHz, clock synthesizer 7.1 MHz where the model has one.
constexpr std::uint8_t kFactoryConstellation = 3;
constexpr std::uint8_t kFecDvbCode = 10;
constexpr std::uint8_t kSpectrumNormalCode = 1;
constexpr std::uint32_t kFactorySymbolRateWord = 0x75C28F; // 6900 kS/s
constexpr std::uint32_t kFactoryIfNcoWord = 0x4D1EB852;    // 36150 kHz
constexpr std::uint16_t kFactoryIfKHz = 36150;
constexpr int kFactoryLevelCode = 60;
constexpr std::uint32_t kFactoryStuffingNear = 19; // 100 MHz / 5 MHz, minus one
constexpr std::uint8_t kClockSynthDividerBase = 0xBC;
constexpr std::uint8_t kFactoryClockDivider = 15;
constexpr std::uint32_t kFactoryClockWord = 0x047053EC; // 7.1 MHz
constexpr std::string_view kFactoryComment = "Factory setting";

// Constant bytes every block carries, as the writer lays them down.
struct ConstantByte {
    std::size_t offset;
    std::uint8_t value;
};
constexpr ConstantByte kConstantBytes[] = {
    {10, 0x52}, {17, 3}, {19, 1}, {20, 3}, {31, 0x40}, {34, 0x40}, {41, 1}, {61, 1},
};

// Live values that are not derived from the settings.
constexpr std::uint32_t kPllDeviationRaw = 0x000300; // a few S/s of QAM PLL error
constexpr std::uint8_t kServiceCoarse = 0x20;
constexpr std::uint8_t kServiceFine = 0x80;
constexpr std::uint8_t kServicePdValue = 0x64;
constexpr std::uint8_t kServiceRfStatusBits = 0x05;
constexpr std::uint8_t kTsState204 = 1;
constexpr std::uint8_t kTsState188 = 3;
constexpr int kKelvinOffset = 273;
constexpr int kTemperatureScale = 2560;
constexpr int kLevelCodeMin = 105;
constexpr int kLevelCodeMax = 121;
constexpr std::uint8_t kHalfStepBit = 0x80;
constexpr std::uint16_t kDefaultRfLevelCalibration = 7500;

std::uint32_t factoryRfPacked(int typeIndex) {
    // A frequency inside each model's band, so a fresh device reads back without a red box.
    static constexpr int kMHzByType[] = {474, 55, 85, 200, 400, 474, 130, 474, 100, 474, 474, 474, 474, 474};
    // Indices outside 0 to 13 fall back to 474 MHz. The MHz sits in the upper 16 bits, so 474
    // gives (474 << 16) | 1000.
    const int mhz = (typeIndex >= 0 && typeIndex <= 13) ? kMHzByType[typeIndex] : 474;
    return (static_cast<std::uint32_t>(mhz) << 16) | 1000u;
}

// Types 11 and 13 always carry the clock synthesizer; types 10 and 12 carry it only in their PCR
// variant.
bool usesClockSynthesizer(int typeIndex, bool pcrVariant) {
    return typeIndex == 11 || typeIndex == 13 || ((typeIndex == 10 || typeIndex == 12) && pcrVariant);
}

// Packs a level code as a base code plus a half-step flag. For example, 60 gives (20 >> 1) + 105 =
// 115, and 61 gives 115 | 0x80 = 243.
int halfStepCode(int levelCode) {
    return (((levelCode - 40) >> 1) + kLevelCodeMin) | (((levelCode - 40) & 1) ? kHalfStepBit : 0);
}

// Inverse of the window's display: dBuV = 20 ln(code * 10000 / cal) / 2.3 + 74.
std::uint8_t measuredLevelCode(int levelCode, std::uint16_t calibration) {
    // Worked example: code 60 with calibration 7500 gives 115 dBuV, then x = exp(41 * 0.115) ≈
    // 111.6, and round(111.6 * 0.75) = 84. Results are clamped to 0..255.
    const double dBuV = (levelCode + 170) / 2.0;
    const double x = std::exp((dBuV - 74.0) * 2.3 / 20.0);
    // A zero calibration is replaced by the default 7500.
    const std::uint16_t cal = calibration == 0 ? kDefaultRfLevelCalibration : calibration;
    const long code = std::lround(x * cal / 10000.0);
    return static_cast<std::uint8_t>(std::clamp(code, 0L, 255L));
}

} // namespace

int typeIndexForCode(std::uint16_t typeCode) {
    // This is a linear search; unknown codes give -1, which is what isKnownModulatorCode tests
    // for.
    for (const auto& e : kCatalogue)
        if (e.code == typeCode) return e.typeIndex;
    return -1;
}

bool isQuadCode(std::uint16_t typeCode) {
    for (const auto& e : kCatalogue)
        if (e.code == typeCode) return e.quad;
    return false;
}

// Unknown codes count as single, with one module.
int moduleCountForCode(std::uint16_t typeCode) { return isQuadCode(typeCode) ? kModuleCount : 1; }

bool isKnownModulatorCode(std::uint16_t typeCode) { return typeIndexForCode(typeCode) >= 0; }

ModuleBlock makeFactoryBlock(int typeIndex, bool pcrVariant) {
    ModuleBlock b{};
    common::ByteWriter w(b);
    // The constant bytes go first, so the fields written below win wherever offsets coincide.
    for (const auto& c : kConstantBytes) b[c.offset] = c.value;
    // Type 9 stores the level as a base code plus a separate half-step byte. Factory code 60 gives
    // (20 >> 1) + 105 = 115, with a half step of 0.
    if (typeIndex == kType9) {
        b[block::kType9LevelCode] = static_cast<std::uint8_t>(((kFactoryLevelCode - 40) >> 1) + kLevelCodeMin);
        b[block::kType9HalfStep] = 0;
        b[block::kType9RfSwitch] = 1;
    } else {
        // From type 10 up, the half step is bit 7 of the same byte, so 60 still encodes as 115.
        // Older types hold the plain code 60.
        b[block::kRfLevelA] = static_cast<std::uint8_t>(
            typeIndex >= kFirstHalfStepType ? halfStepCode(kFactoryLevelCode) : kFactoryLevelCode);
        b[block::kRfOutputSwitch] = 1;
    }
    b[block::kRollOffConstellation] = kFactoryConstellation;
    b[block::kFecMode] = kFecDvbCode;
    b[block::kSpectrum] = kSpectrumNormalCode;
    w.seek(block::kSymbolRateWord);
    w.putUInt24BE(kFactorySymbolRateWord);
    w.seek(block::kIfNcoWord);
    w.putUInt32BE(kFactoryIfNcoWord);

    w.seek(block::kStuffingNear);
    // The synthesizer layout fills 10 bytes and the stuffing layout fills 14. Seeking to offset 14
    // below puts the ratio at the same place in both.
    if (usesClockSynthesizer(typeIndex, pcrVariant)) {
        w.putUInt8(kClockSynthDividerBase);
        w.putUInt8(kFactoryClockDivider);
        w.putUInt32BE(kFactoryClockWord);
        const std::uint8_t tail[] = {0, 0x40, 2, 8};
        w.putBytes(tail);
    } else {
        w.putUInt24BE(kFactoryStuffingNear);
        w.putUInt24BE(0);
        w.putUInt32BE(1);
        w.putUInt32BE(0);
    }
    w.seek(block::kStuffingNear + 14);
    w.putUInt24BE(1); // ratio

    // The length byte records the comment's 15 characters.
    b[block::kCommentLength] = static_cast<std::uint8_t>(kFactoryComment.size());
    w.seek(block::kCommentText);
    w.putAscii(kFactoryComment);
    w.seek(block::kIfFrequency);
    w.putUInt16BE(kFactoryIfKHz);
    // The packed RF word follows the IF kHz directly, because the writer advances past the IF
    // value.
    w.putUInt32BE(factoryRfPacked(typeIndex));
    w.seek(block::kBuildTime);
    w.putFloat64LE(common::toOleDateTime({2024, 1, 15, 10, 30, 0}));
    return b;
}

ModuleBlock makeReadbackBlock(const ModuleBlock& stored, const LiveStatus& live) {
    // Starts from the stored bytes, so every setting the live status does not touch reads back as
    // stored.
    ModuleBlock b = stored;
    common::ByteWriter w(b);
    const CalibrationValues& cal = live.calibration;
    const int type = live.typeIndex;

    b[block::kOperation] = 0; // present
    // Types up to 9, and any negative type, encode temperature against the voltage reference. For
    // example, 40 °C with a reference of 4000 gives round(313 * 2560 / 4000) = 200, and a zero
    // reference counts as 1. Later types send whole degrees, clamped to 0..255.
    if (type <= kType9) {
        const int v = cal.voltageReference == 0 ? 1 : cal.voltageReference;
        const long raw = std::lround((live.temperatureC + kKelvinOffset) * double(kTemperatureScale) / v);
        b[block::kTemperature] = static_cast<std::uint8_t>(std::clamp(raw, 0L, 255L));
    } else {
        b[block::kTemperature] = static_cast<std::uint8_t>(std::clamp(live.temperatureC, 0, 255));
    }

    // From type 10 up, the stored level byte is echoed if its low seven bits are 105..121;
    // otherwise the factory 115 is sent. For example, 243 has low bits 115 and is echoed.
    if (type >= kFirstHalfStepType) {
        const int low = stored[block::kRfLevelA] & 0x7F;
        b[block::kMeasuredRfLevel] = (low >= kLevelCodeMin && low <= kLevelCodeMax)
                                         ? stored[block::kRfLevelA]
                                         : static_cast<std::uint8_t>(halfStepCode(kFactoryLevelCode));
    } else if (type == kType9) {
        // Type 9 rebuilds the level code. Base 115 with a half-step byte of 0 gives (115 - 105) *
        // 2 + 40 = 60, and a half-step byte of 5 adds one.
        const int level = (stored[block::kType9LevelCode] - kLevelCodeMin) * 2 + 40 + stored[block::kType9HalfStep] / 5;
        b[block::kMeasuredRfLevel] = measuredLevelCode(level, cal.rfLevelCalibration);
    } else {
        b[block::kMeasuredRfLevel] = measuredLevelCode(stored[block::kRfLevelA], cal.rfLevelCalibration);
    }

    b[block::kQamLockIndicator] = 1;
    w.seek(block::kSymbolRateDeviation);
    w.putUInt24BE(kPllDeviationRaw);
    w.seek(block::kMeasuredSymbolRate);
    // The symbol rate word is reassembled big-endian from three bytes. A zero word reads back as
    // the factory rate.
    const std::uint32_t word = (std::uint32_t(stored[block::kSymbolRateWord]) << 16) |
                               (std::uint32_t(stored[block::kSymbolRateWord + 1]) << 8) |
                               stored[block::kSymbolRateWord + 2];
    w.putUInt24BE(word != 0 ? word : kFactorySymbolRateWord);

    if (type != kType9) { // type 9 keeps its synthesizer level and switch bytes here
        b[block::kRfLevelCoarse] = kServiceCoarse;
        b[block::kRfLevelFine] = kServiceFine;
    }
    b[block::kPdValue] = kServicePdValue;
    b[block::kI2cErrorAddress] = 0;
    b[block::kRfStatusBits] = kServiceRfStatusBits;
    b[block::kRfLock] = 1;
    b[block::kQamUpCounter] = 0;
    b[block::kQamDownCounter] = 0;
    // Any packet size other than 204 reports the 188 state.
    b[block::kTsInputState] = live.packetSize == 204 ? kTsState204 : kTsState188;
    b[block::kQamLock] = 1;

    b[block::kAutoResets] = live.autoResetCount;
    b[block::kFirmwareMajor] = live.firmwareMajor;
    b[block::kFirmwareMinor] = live.firmwareMinor;
    b[block::kCalibrationStart] = 0;
    w.seek(block::kCalibrationOscillator);
    w.putUInt16BE(static_cast<std::uint16_t>(cal.oscillatorPpm));
    w.putUInt16BE(cal.rfLevelCalibration);
    // The voltage reference must be written before the PCR marker line below, which overwrites
    // part of it.
    w.putUInt16BE(cal.voltageReference);
    // Types 10 and 12 report their PCR variant in the low byte of the voltage reference.
    if (type == 10 || type == 12) b[block::kPcrVariantMarker] = live.pcrVariant ? 1 : 0;
    b[block::kCalibrationOption] = cal.outputOption;
    // Negative type indices are reported as 0.
    b[block::kCalibrationDeviceType] = static_cast<std::uint8_t>(type < 0 ? 0 : type);
    b[block::kCalibrationDeviceType + 1] = 0;
    b[block::kCalibrationEnd] = 0;
    return b;
}

bool takeCalibration(const ModuleBlock& p, CalibrationValues& calibration) {
    // A block without the expected head and tail markers leaves calibration untouched and returns
    // false.
    if (p[block::kCalibrationStart] != kCalibrationHead || p[block::kCalibrationEnd] != kCalibrationTail) return false;
    // Each value is read big-endian. The oscillator word is reinterpreted as signed, so 0xFFFE
    // gives -2.
    calibration.oscillatorPpm =
        static_cast<std::int16_t>((p[block::kCalibrationOscillator] << 8) | p[block::kCalibrationOscillator + 1]);
    calibration.rfLevelCalibration =
        static_cast<std::uint16_t>((p[block::kCalibrationRfLevel] << 8) | p[block::kCalibrationRfLevel + 1]);
    calibration.voltageReference =
        static_cast<std::uint16_t>((p[block::kCalibrationVoltage] << 8) | p[block::kCalibrationVoltage + 1]);
    calibration.outputOption = p[block::kCalibrationOption];
    return true;
}

} // namespace tervane::sim
