/*
 * Decodes the device's Read Data answer into a ReadbackResult: the bytes after the 32-byte header
 * are copied into a zero-filled image, and the current module's block is cut from it.
 * DecodeReadback runs numbered steps in a fixed order and hands parts of the block to the helpers,
 * all of which write into the same result. memory0 starts as the working set's memory 0, and each
 * step overwrites the fields it decodes. Later steps rely on earlier ones: the TS flags are added
 * on top of the FEC position, the type-9 level replaces the text set before it, and the service
 * lines read the decoded memory. applyTo then writes memory 0 back into the working set.
 */
#include "config/Readback.h"

#include "common/ByteReader.h"
#include "config/ClockSynthesizer.h"
#include "config/ConfigurationImage.h"
#include "config/ReadbackText.h"
#include "device/DeviceCatalogue.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tervane::config {
namespace {

using settings::Field;

// A kOperation byte above this, that is 255, marks the module as absent and ends the decode.
constexpr std::uint8_t kModuleMissingMarker = 254; // a byte 0 above this: no such module
// The second module's device-type byte, read when the current block's type lies beyond the last
// catalogue row.
constexpr std::size_t kSecondModuleTypeOffset = kModuleBlockSize + block::kCalibrationDeviceType; // 375
// On types up to 9 the temperature comes out in Kelvin and is converted to Celsius, then capped at
// kTemperatureMax; there is no lower limit.
constexpr std::int32_t kKelvinOffset = 273;
constexpr std::int32_t kTemperatureDivisor = 2560;
constexpr std::int32_t kTemperatureMax = 100;
constexpr std::int32_t kLowLevelCode = 31; // codes below read as "Low" on types up to 9
// Used in place of a zero level-calibration word, so the level formula never divides by zero.
constexpr std::int32_t kDefaultLevelCalibration = 7500;
// Subtracted from dBuV to show dBm, e.g. 114.045 dBuV shows as 5.3 dBm.
constexpr double kDbmOffset = 108.75;
constexpr std::uint8_t kMinDbuvCode = 105; // codes below are error codes on types above 9
// The level bar counts tenths of dBuV above 98.5: 122.5 dBuV gives 1225 - 985 = 240.
constexpr std::int32_t kGaugeDbuvOffset = 985;
constexpr std::size_t kMaxComment = settings::kCommentMaxLength;
// A word of 7717519 reads back as 6900 kS/s through the rounding in symbolRateOfWord.
constexpr std::int64_t kSymbolRateWordFactor64 = 1118481067; // 0x42AAAAAB
// Limits applied to the echoed calibration record: the oscillator offset in ppm and the voltage
// reference word.
constexpr std::int32_t kOscillatorMin = -100, kOscillatorMax = 100;
constexpr std::int32_t kVoltageMin = 3427, kVoltageMax = 4189;

// 64-bit product with the wrap of two's complement, never undefined.
std::int64_t wrappingMultiply(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

} // namespace

// Word to kS/s, rounded to nearest so that a rate written by the image writer reads back unchanged.
std::int32_t symbolRateOfWord(std::uint32_t word) {
    // Cannot overflow, since a 32-bit word times 10^6 stays far below 2^63. A remainder above half
    // rounds up and an exact half rounds down; 7717519 gives 6899 with remainder 1118118767, which
    // is above half, so the result is 6900.
    const std::int64_t scaled = std::int64_t{word} * 1000000;
    std::int64_t rate = scaled / kSymbolRateWordFactor64;
    if (scaled % kSymbolRateWordFactor64 > kSymbolRateWordFactor64 / 2) ++rate;
    return static_cast<std::int32_t>(rate);
}

// NCO frequency back from the stuffing divider: the 100 MHz byte clock over the mean divisor.
std::int64_t ncoFromStuffing(std::span<const std::uint8_t> b) {
    // Reads, one after another from kStuffingNear and big-endian, two 24-bit divisors stored minus
    // one and two 32-bit weights.
    common::ByteReader r(b, block::kStuffingNear);
    const std::int64_t a = std::int64_t{r.getUInt24BE()} + 1;
    const std::int64_t bb = std::int64_t{r.getUInt24BE()} + 1;
    const std::uint32_t c = r.getUInt32BE();
    const std::uint32_t d = r.getUInt32BE();
    std::int64_t z = 0;
    // With a zero second weight the result is 10^8 / a, reached by three divisions: a stored 7
    // gives a = 8 and 12500000 Hz.
    if (d == 0) {
        z = 100000000000000LL / a;
        z /= 125000;
    } else {
        const auto sum = static_cast<std::int32_t>(c + d); // a 32-bit sum
        // Each product is taken modulo 2^32 and reinterpreted as signed before the 64-bit sum, so
        // the divisor follows 32-bit arithmetic.
        const auto ca = static_cast<std::int32_t>(static_cast<std::uint32_t>(c) * static_cast<std::uint32_t>(a));
        const auto db = static_cast<std::int32_t>(static_cast<std::uint32_t>(d) * static_cast<std::uint32_t>(bb));
        // The result is 10^8 (c + d) / (c a + d bb), the byte clock over the weighted mean
        // divisor: a = 10, bb = 11 and c = d = 1 give 12800000000 / 21 / 64 = 9523809 Hz.
        const std::int64_t divisor = std::int64_t{ca} + std::int64_t{db};
        const std::int64_t numerator = wrappingMultiply(6400000000LL, sum);
        if (divisor == 0) return 0; // hostile bytes: no frequency
        // A divisor of -1 takes a wrapping negation instead, because dividing the lowest int64 by
        // -1 overflows.
        z = divisor == -1 ? wrappingMultiply(numerator, -1) : numerator / divisor;
        z /= 8;
    }
    return z / 8;
}

namespace {

// The position byte goes to memory 0 and the code editor. The code byte c gives 20 log10(c * 10000
// / calibration) + 74 dBuV, with ln / 2.3 standing in for log10. For example, c = 75 with
// calibration 7500 gives x = 100 and 114.045, shown as 114.0 dBuV or 5.3 dBm.
void decodeRfLevelUpToNine(std::span<const std::uint8_t> b, bool dbm, ReadbackResult& out) {
    const std::uint8_t position = b[block::kRfLevelA];
    out.memory0[Field::RfLevel] = position;
    out.rfLevelPosition = position;
    const std::int32_t c = b[block::kRfLevelB];
    std::int32_t x = c >= kLowLevelCode ? c * 10000 : 10000;
    const std::int32_t calibration = (b[block::kCalibrationRfLevel] << 8) | b[block::kCalibrationRfLevel + 1];
    x /= calibration == 0 ? kDefaultLevelCalibration : calibration;
    // An x of 0, when the calibration exceeds c * 10000, skips the logarithm and leaves 74 dBuV.
    double level = c > kLowLevelCode - 1 && x > 0 ? std::log(static_cast<double>(x)) / 2.3 : 0.0;
    level = 20.0 * level + 74.0;
    const std::string code = std::to_string(c);
    if (c >= kLowLevelCode) out.rfLevelDbuv = std::round(level * 10.0) / 10.0; // as the label shows it
    // Low codes leave rfLevelDbuv empty, while the bar still gets the raw code.
    if (c < kLowLevelCode) out.rfLevelText = "RF Level:   Low        (Code: " + code + ")";
    else if (dbm)
        out.rfLevelText = "RF Level: " + readback::formatOneDecimal(level - kDbmOffset) + " dBm   (Code: " + code + ")";
    else out.rfLevelText = "RF Level: " + readback::formatOneDecimal(level) + " dBuV   (Code: " + code + ")";
    out.rfLevelBar = RfLevelBar::Level;
    out.rfLevelBarValue = c;
}

// Codes from 105 up are levels: the low seven bits are whole dBuV and bit 7 adds half a dB. Lower
// codes are error codes that add service lines and leave rfLevelDbuv empty.
void decodeRfLevelAboveNine(std::span<const std::uint8_t> b, bool dbm, ReadbackResult& out) {
    const std::uint8_t c = b[block::kRfLevelB];
    if (c < kMinDbuvCode) {
        out.rfLevelBar = RfLevelBar::Error;
        out.rfLevelBarAtMinimum = true;
        out.rfLevelText = "RF Level:  Error found!";
        readback::addRfLevelErrorLines(c, out);
        return;
    }
    // For example, 0xFA gives whole 122 and half 5, so 122.5 dBuV and a bar value of 240.
    const int whole = c & 0x7F;
    const int half = (c & 0x80) ? 5 : 0;
    out.rfLevelBar = RfLevelBar::Level;
    out.rfLevelBarValue = whole * 10 + half - kGaugeDbuvOffset;
    out.rfLevelDbuv = (whole * 10 + half) / 10.0;
    if (dbm)
        out.rfLevelText = "RF Level:  " + readback::formatOneDecimal((whole * 10 + half) / 10.0 - kDbmOffset) + " dBm";
    else out.rfLevelText = "RF Level:  " + std::to_string(whole) + "." + std::to_string(half) + " dBuV";
}

void decodeModulation(std::span<const std::uint8_t> b, ReadbackResult& out) {
    settings::SettingsMemory& m = out.memory0;
    // Constellation is bits 0-2 and roll-off bits 3-4 of the same byte; values past a list's end
    // give row -1 but stay in memory.
    m[Field::Constellation] = b[block::kRollOffConstellation] & 7;
    m[Field::RollOff] = (b[block::kRollOffConstellation] & 24) >> 3;
    out.constellationRow = m[Field::Constellation] <= 5 ? m[Field::Constellation] : -1;
    out.rollOffRow = m[Field::RollOff] <= 2 ? m[Field::RollOff] : -1;
    // A memory holds the list position, not the device's code.
    const int fecCode = b[block::kFecMode] & 15;
    // Device codes 10, 2 and 8 map to list positions 0, 1 and 2. Any other code is stored raw with
    // row -1; the row test checks the code, so a raw 0..2 is not taken as a position.
    switch (fecCode) {
    case 10: m[Field::FecAndTsFlags] = 0; break;
    case 2: m[Field::FecAndTsFlags] = 1; break;
    case 8: m[Field::FecAndTsFlags] = 2; break;
    default: m[Field::FecAndTsFlags] = fecCode; break;
    }
    out.fecRow =
        m[Field::FecAndTsFlags] <= 2 && (fecCode == 10 || fecCode == 2 || fecCode == 8) ? m[Field::FecAndTsFlags] : -1;
    m[Field::Interleaving] = b[block::kInterleaving];
    out.interleavingRow = m[Field::Interleaving] <= 11 ? m[Field::Interleaving] : -1;
    const std::uint8_t spectrum = b[block::kSpectrum];
    // Spectrum byte 5 is position 2, 9 is position 1 and anything else is 0, so this row is never
    // -1.
    m[Field::Spectrum] = spectrum == 5 ? 2 : (spectrum == 9 ? 1 : 0);
    out.spectrumRow = m[Field::Spectrum];
    m[Field::DeburstFifo] = b[block::kDeburstFifo] & 15;
    out.deburstFifoRow = m[Field::DeburstFifo];
    // Locked only when the indicator is 1 and both counters are zero.
    const bool locked =
        b[block::kQamLockIndicator] == 1 && b[block::kQamUpCounter] == 0 && b[block::kQamDownCounter] == 0;
    out.qamLocked = locked;
    out.qamLockText = locked ? "Locked" : "Unlocked";
}

void decodeSymbolRate(std::span<const std::uint8_t> b, ReadbackResult& out) {
    common::ByteReader r(b, block::kSymbolRateWord);
    // The memory keeps the rate masked to kSymbolRateMask. On Auto it also adds
    // kAutoSymbolRateFlag, and the measured rate is read from its own word.
    std::int32_t rate = symbolRateOfWord(r.getUInt24BE()) & kSymbolRateMask;
    out.memory0[Field::SymbolRate] = rate;
    if (b[block::kAutoSymbolRate] != 0) {
        r.seek(block::kMeasuredSymbolRate);
        const std::int32_t measured = symbolRateOfWord(r.getUInt24BE());
        // The text shows the measured rate before masking.
        out.symbolRateText = " Auto  " + std::to_string(measured) + " kS/s";
        out.measuredSymbolRate = measured & kSymbolRateMask;
        out.memory0[Field::SymbolRate] = rate + settings::kAutoSymbolRateFlag;
    } else {
        // Manual mode leaves out.measuredSymbolRate at the value copied from the inputs just
        // before this call.
        out.symbolRateText = " Man   " + std::to_string(rate) + " kS/s";
    }
}

void decodeTsProcessor(std::span<const std::uint8_t> b, ReadbackResult& out) {
    const std::uint8_t inserter = b[block::kInserterOn];
    const std::uint8_t remover = b[block::kRemoverOff];
    // Puts the inserter byte into bits 8-15 and the remover byte into bits 16-23, on top of the
    // FEC position in bits 0-7, so decodeModulation must run first. For example, position 2 with
    // inserter 1 and remover 0 gives 258.
    out.memory0[Field::FecAndTsFlags] += ((remover * 256 + inserter) * 256) & 0xFFFF00;
    out.inserterOn = (inserter & 1) != 0;
    out.removerOff = (remover & 1) != 0;
    out.pcrCorrectorOn = b[block::kPcrCorrector] != 0;
    out.tsInputState = b[block::kTsInputState];
    readback::setTsLabels(b[block::kTsInputState], out.inserterOn, out);
}

void decodeCalibration(std::span<const std::uint8_t> b, ReadbackResult& out) {
    // Reads three consecutive 16-bit words: the signed oscillator offset, the level calibration
    // kept raw, and the voltage reference. Only the first and last are clamped.
    common::ByteReader r(b, block::kCalibrationOscillator);
    CalibrationRecord& cal = out.calibration;
    cal.referenceOscillatorPpm =
        std::clamp<std::int32_t>(static_cast<std::int16_t>(r.getUInt16BE()), kOscillatorMin, kOscillatorMax);
    cal.rfLevelCalibration = r.getUInt16BE();
    cal.voltageReference = std::clamp<std::int32_t>(r.getUInt16BE(), kVoltageMin, kVoltageMax);
    cal.outputOption = b[block::kCalibrationOption] == kOutputOption50Ohm ? 1 : 0;
    cal.deviceType = out.typeIndex;
}

} // namespace

// A missing module writes nothing. The type-9 level goes into the selected memory, which may be a
// memory other than 0.
void ReadbackResult::applyTo(settings::SettingsSet& working) const {
    if (moduleMissing) return;
    working.table.setMemory(module, 0, memory0);
    working.comments.setComment(module, 0, memory0Comment);
    if (selectedMemoryRfLevel) working.table.setValue(module, Field::RfLevel, selectedMemory, *selectedMemoryRfLevel);
}

ReadbackResult DecodeReadback(const ReadbackInputs& in) {
    // Without a working set, memory 0 starts from the values of a default set.
    static const settings::SettingsSet kEmpty{};
    const settings::SettingsSet& working = in.working ? *in.working : kEmpty;
    ReadbackResult out;
    std::array<std::uint8_t, kImageSize> image{};
    // Bytes past the 32-byte header fill the image; a short answer leaves the tail zero, and a
    // longer one is cut at kImageSize.
    const std::size_t available = in.answer.size() > kReadbackHeaderSize ? in.answer.size() - kReadbackHeaderSize : 0;
    std::copy_n(in.answer.begin() + static_cast<std::ptrdiff_t>(std::min(in.answer.size(), kReadbackHeaderSize)),
                std::min(available, kImageSize), image.begin());
    out.answerComplete = available >= kImageSize;

    out.serviceLines = {" Service Information", " "}; // step 1
    out.memoryCaption = "Memory 0: Readback Data";
    out.statusText = "Comment:";
    out.module = std::clamp(in.module, 1, settings::kModuleCount);
    // Module n's block starts n - 1 block sizes into the image.
    auto blockOf = [&](int module) {
        return std::span<const std::uint8_t>(image.data() + static_cast<std::size_t>(module - 1) * kModuleBlockSize,
                                             kModuleBlockSize);
    };
    std::span<const std::uint8_t> b = blockOf(out.module);

    // Returns with the rest of the result at its defaults, so applyTo then does nothing.
    if (b[block::kOperation] > kModuleMissingMarker) { // step 2
        out.moduleMissing = true;
        out.moduleMissingMessage = "QAM Module - " + std::to_string(out.module) +
                                   " not found !\nClick Query button to select the Type of Device !";
        return out;
    }

    int type = b[block::kCalibrationDeviceType]; // step 3
    // The PCR variant is taken from the block's own type byte, before any fallback replaces it.
    out.pcrVariant = device::hasPcrVariant(type) && b[block::kPcrVariantMarker] == 1;
    // A type beyond the last row falls back to the second module's type byte, clamped to the last
    // row, so the catalogue lookups below get a valid row.
    if (type > device::kLastRow) type = std::min<int>(image[kSecondModuleTypeOffset], device::kLastRow);
    out.typeIndex = type;

    out.bandText = std::string(device::modulatorByRow(type)->band); // step 4

    out.quad = device::isQuadRow(type); // step 5
    out.modulatorCountText = out.quad ? "Type of QAM Modulator:  Quad" : "Type of QAM Modulator:  Single";
    out.moduleButtonsEnabled = out.quad;
    // Single devices always decode module 1, so the block is cut again before the working memories
    // are read.
    if (!out.quad) {
        out.module = 1;
        b = blockOf(1);
    }
    out.selectedMemory = working.selected(out.module);
    out.memory0 = working.table.memory(out.module, 0);

    if (type <= 9) { // step 6
        // Uses the raw voltage word, not the clamped calibration value. For example, byte 200 with
        // 3800 gives 760000 / 2560 = 296 with remainder 2240, which is above half, so 297 K and 24
        // C.
        const std::int32_t v = (b[block::kCalibrationVoltage] << 8) | b[block::kCalibrationVoltage + 1];
        const std::int32_t product = b[block::kTemperature] * v;
        std::int32_t t = product / kTemperatureDivisor;
        if (product % kTemperatureDivisor > kTemperatureDivisor / 2) ++t;
        out.temperature = t - kKelvinOffset;
    } else {
        out.temperature = b[block::kTemperature];
    }
    out.temperature = std::min(out.temperature, kTemperatureMax);
    out.temperatureText = "RF Module Temperature:   " + std::to_string(out.temperature) + " C";
    out.temperatureBar = out.temperature;

    if (type <= 9) decodeRfLevelUpToNine(b, in.dbmUnit, out); // steps 7, 8
    else decodeRfLevelAboveNine(b, in.dbmUnit, out);
    // Marks the IF-only model after the level decode; a switched-off output still overrides it
    // below.
    if (type == 0) out.rfLevelBar = RfLevelBar::IfOnly;

    // Type 9 keeps its output switch at its own offset. When the output is off, the level text,
    // bar and value from steps 7 and 8 are replaced.
    out.rfOutputOn = b[type == 9 ? block::kType9RfSwitch : block::kRfOutputSwitch] != 0; // step 9
    if (!out.rfOutputOn) {
        out.rfLevelBar = RfLevelBar::SwitchedOff;
        out.rfLevelBarAtMinimum = true;
        out.rfLevelText = "RF Level:  Switched Off !";
        out.rfLevelDbuv.reset();
    }

    decodeModulation(b, out); // step 10
    out.measuredSymbolRate = in.measuredSymbolRate;
    decodeSymbolRate(b, out);  // step 11
    decodeTsProcessor(b, out); // step 12

    // Runs after the switch check, so on type 9 its text and dBuV value are the ones that remain.
    // For example, code 110 with half-step 5 gives level (110 - 105) * 2 + 40 + 1 = 51 and the
    // text 110.5 dBuV.
    if (type == 9) { // step 13
        const std::int32_t code = b[block::kType9LevelCode];
        const std::int32_t halfStep = b[block::kType9HalfStep];
        const std::int32_t level = (code - 105) * 2 + 40 + halfStep / 5;
        out.selectedMemoryRfLevel = level;
        // Other selected memories get this level only through applyTo.
        if (out.selectedMemory == 0) out.memory0[Field::RfLevel] = level;
        out.rfLevelText = "RF Level:  " + std::to_string(code) + "." + std::to_string((halfStep / 5) % 2 * 5) + " dBuV";
        out.rfLevelDbuv = code + (halfStep / 5) % 2 * 0.5;
    }

    // The length byte is capped at the comment limit, and the bytes are copied as they stand,
    // without decoding.
    const std::size_t length = std::min<std::size_t>(b[block::kCommentLength], kMaxComment); // step 14
    out.memory0Comment.assign(b.begin() + block::kCommentText,
                              b.begin() + block::kCommentText + static_cast<std::ptrdiff_t>(length));

    // A 16-bit IF in kHz is followed directly by the signed 32-bit RF frequency, both big-endian.
    common::ByteReader r(b, block::kIfFrequency); // step 15
    out.memory0[Field::IfFrequency] = r.getUInt16BE();
    out.memory0[Field::RfFrequency] = r.getInt32BE();
    out.ifFrequencyText = "     " + std::to_string(out.memory0[Field::IfFrequency]) + " kHz";
    out.rfFrequencyText = formatRfFrequency(out.memory0[Field::RfFrequency]) + " MHz";
    // The band check uses the selected memory's RF frequency, taken from the working set unless
    // memory 0 is selected.
    const std::int32_t selectedRf = out.selectedMemory == 0
                                        ? out.memory0[Field::RfFrequency]
                                        : working.table.value(out.module, Field::RfFrequency, out.selectedMemory);
    out.band = CheckRfBand(selectedRf, type);

    if (device::usesClockSynthesizer(type, out.pcrVariant)) { // NCO or PLL
        common::ByteReader c(b, block::kClockDivider);
        // The first byte's low two bits are the divider's high bits, so the divider is 0..1023.
        // The NCO and PLL fields both get the same frequency.
        const std::uint32_t divider = (c.getUInt8() % 4u) * 256u + c.getUInt8();
        const std::int64_t f = ClockSynthesizerFrequency(divider, c.getUInt32BE());
        out.memory0[Field::NcoFrequency] = static_cast<std::int32_t>(f);
        out.memory0[Field::PllFrequency] = static_cast<std::int32_t>(f);
        out.pllFrequency = f;
        out.pllText = "   " + std::to_string(f) + " Hz";
    } else {
        const std::int64_t z = ncoFromStuffing(b);
        out.memory0[Field::NcoFrequency] = static_cast<std::int32_t>(z);
        out.ncoFrequency = z;
        out.ncoText = "   " + std::to_string(z) + " Hz";
    }

    decodeCalibration(b, out);
    // The saving time is a little-endian double, which formatDate later reads as an OLE day count.
    common::ByteReader t(b, block::kBuildTime);
    out.lastSavingTime = t.getFloat64LE();

    // Comes last because it reads memory 0, the output state, the measured rate and the saving
    // time set above.
    readback::addServiceLines(b, out); // step 16
    out.memoryCaption = "Selected Memory:   M0";
    out.calibrationPendingCleared = true;
    return out;
}

} // namespace tervane::config
