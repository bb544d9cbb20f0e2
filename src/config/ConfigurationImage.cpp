/*
 * Fills one module's block of the configuration image from the working settings.
 * BuildConfigurationImage clamps the module, takes its selected memory and sets the operation
 * byte. It then hands over to WriteModuleBlock, which writes the block in numbered steps through a
 * span over that module's slice of result.image. The values the device will really run, the RF
 * frequency after the synthesizer and the achieved PLL frequency, come back in the ImageResult.
 * They reach the working settings only when the caller invokes applyTo.
 */
#include "config/ConfigurationImage.h"

#include "common/ByteWriter.h"
#include "config/ClockSynthesizer.h"
#include "config/RfSynthesizer.h"
#include "device/DeviceCatalogue.h"

#include <algorithm>
#include <span>

namespace tervane::config {
namespace {

using settings::Field;

// In writeRfLevel, type index 9 gets all RF level bytes zeroed, while higher indexes take a
// half-step level byte.
constexpr int kFractionalSynthesizerType = 9;
constexpr std::uint8_t kFecCodeDvb = 10;
constexpr std::uint8_t kFecCodeDavic = 2;
constexpr std::uint8_t kFecCodeNone = 8;
constexpr std::uint8_t kNoFecMarker = 0x71;
constexpr std::uint8_t kSpectrumCodeNormal = 1;
constexpr std::uint8_t kSpectrumCodeInverse = 9;
constexpr std::uint8_t kSpectrumCodeCarrier = 5;
constexpr std::uint8_t kClockDividerHigh = 0xBC;
constexpr std::uint8_t kClockConstants[4] = {0, 0x40, 2, 8};

// A module out of range writes into the first or last block, never outside the image; 0 becomes 1.
int clampModule(int module) { return std::clamp(module, 1, settings::kModuleCount); }

// Only the low nibble selects the FEC: 1 and 2 have their own codes, and every other value, 0
// included, gives the DVB code. The upper bits of the same field carry the stuffing flags that
// writeStuffing reads.
std::uint8_t fecCode(std::int32_t flags) {
    switch (flags & 0x0F) {
    case 1: return kFecCodeDavic;
    case 2: return kFecCodeNone;
    default: return kFecCodeDvb;
    }
}

// 0 and 2 have their own codes; every other value, 1 included, gives the inverse code.
std::uint8_t spectrumCode(std::int32_t spectrum) {
    switch (spectrum) {
    case 0: return kSpectrumCodeNormal;
    case 2: return kSpectrumCodeCarrier;
    default: return kSpectrumCodeInverse;
    }
}

const settings::SettingsSet& workingSet(const ImageInputs& inputs) {
    // A null working pointer reads as this default set, which is built once.
    static const settings::SettingsSet kEmpty{};
    return inputs.working ? *inputs.working : kEmpty;
}

void writeRfLevel(const ImageInputs& in, std::int32_t rfLevel, std::span<std::uint8_t> b) {
    if (in.rfOutputOff) {
        b[block::kRfLevelA] = b[block::kRfLevelB] = b[block::kRfOutputSwitch] = 0;
    } else {
        b[block::kRfLevelA] = b[block::kRfLevelB] = static_cast<std::uint8_t>(in.rfLevelPosition & 0xFF);
        b[block::kRfOutputSwitch] = 1;
    }
    // The type override runs after the on/off choice, so it wins. Type 9 is zeroed even when the
    // output is on, and higher types keep the switch byte but replace level A.
    if (in.typeIndex == kFractionalSynthesizerType) {
        b[block::kRfLevelA] = b[block::kRfLevelB] = b[block::kRfOutputSwitch] = 0;
    } else if (in.typeIndex > kFractionalSynthesizerType) {
        b[block::kRfLevelA] = halfStepLevelByte(rfLevel);
        b[block::kRfLevelB] = 0;
    }
}

void writeModulation(const settings::SettingsMemory& mem, std::span<std::uint8_t> b) {
    const auto rollOff = static_cast<std::uint32_t>(mem[Field::RollOff]);
    const auto constellation = static_cast<std::uint32_t>(mem[Field::Constellation]);
    // Roll-off sits above the 3 constellation bits: roll-off 1 with constellation 2 gives 10.
    b[block::kRollOffConstellation] = static_cast<std::uint8_t>(rollOff * 8u + constellation);
    b[block::kFecMode] = fecCode(mem[Field::FecAndTsFlags]);
    // Set only for low nibble 2, the same value fecCode maps to no FEC.
    b[block::kNoFecMarker] = (mem[Field::FecAndTsFlags] & 0x0F) == 2 ? kNoFecMarker : 0;
    b[block::kInterleaving] = static_cast<std::uint8_t>(mem[Field::Interleaving] & 0x0F);
    b[block::kConstant52] = 0x52;
    b[block::kSpectrum] = spectrumCode(mem[Field::Spectrum]);
    b[block::kConstant17] = 3;
    b[block::kConstant19] = 1;
    b[block::kConstant20] = 3;
    b[block::kDeburstFifo] = static_cast<std::uint8_t>(mem[Field::DeburstFifo] & 0x0F);
    b[block::kAutoSymbolRate] = isAutomaticSymbolRate(mem[Field::SymbolRate]) ? 1 : 0;
    common::ByteWriter w(b, block::kSymbolRateWord);
    w.putUInt24BE(symbolRateWord(mem[Field::SymbolRate]));
    b[block::kConstant31] = 0x40;
    b[block::kConstant34] = 0x40;
    b[block::kConstant41] = 1;
}

void writeStuffing(const settings::SettingsMemory& mem, std::span<std::uint8_t> b) {
    const StuffingDivider s = stuffingDivider(mem[Field::NcoFrequency]);
    // Five fields in a row from kStuffingNear, of 3, 3, 4, 4 and 3 bytes.
    common::ByteWriter w(b, block::kStuffingNear);
    w.putUInt24BE(s.nearDivisorMinusOne);
    w.putUInt24BE(s.farDivisorMinusOne);
    w.putUInt32BE(s.nearCount);
    w.putUInt32BE(s.farCount);
    w.putUInt24BE(s.ratio);
    b[block::kInserterOn] = (mem[Field::FecAndTsFlags] & settings::kInserterOnFlag) ? 1 : 0;
    b[block::kRemoverOff] = (mem[Field::FecAndTsFlags] & settings::kRemoverOffFlag) ? 1 : 0;
}

void writeCalibration(const CalibrationRecord& cal, std::span<std::uint8_t> b) {
    // Eleven bytes in all. The 16-bit fields keep the low half in two's complement, so -5 ppm is
    // FF FB, and a device type of -1 becomes 0x0F.
    common::ByteWriter w(b, block::kCalibrationStart);
    w.putUInt8(kCalibrationHead);
    w.putUInt16BE(static_cast<std::uint16_t>(cal.referenceOscillatorPpm));
    w.putUInt16BE(static_cast<std::uint16_t>(cal.rfLevelCalibration));
    w.putUInt16BE(static_cast<std::uint16_t>(cal.voltageReference));
    w.putUInt8(cal.outputOption == 1 ? kOutputOption50Ohm : kOutputOptionStandard);
    w.putUInt8(static_cast<std::uint8_t>(cal.deviceType & 0x0F));
    w.putUInt8(0);
    w.putUInt8(kCalibrationTail);
}

void writeComment(const std::string& comment, std::span<std::uint8_t> b) {
    // The mask holds the length byte to 7 bits, and the comment bytes are copied unconverted.
    const std::size_t length = std::min(comment.size(), kCommentImageMax) & 0x7F;
    b[block::kCommentLength] = static_cast<std::uint8_t>(length);
    std::copy_n(comment.begin(), length, b.begin() + block::kCommentText);
}

} // namespace

// Writes back into the module and memory the image was built from; the PLL value is written only
// when step 10 ran.
void ImageResult::applyTo(settings::SettingsSet& working) const {
    working.table.setValue(module, Field::RfFrequency, memory, rfFrequency);
    if (pllFrequency) working.table.setValue(module, Field::PllFrequency, memory, *pllFrequency);
}

ImageResult BuildConfigurationImage(const ImageInputs& inputs) {
    ImageResult result;
    result.module = clampModule(inputs.module);
    result.memory = workingSet(inputs).selected(result.module);
    std::uint8_t operation = kOperationRead;
    if (inputs.programmingMode) operation = inputs.storeRequested ? kOperationProgramAndStore : kOperationProgram;
    // Module 1 starts at offset 0, and module n at (n - 1) * kModuleBlockSize.
    result.image[static_cast<std::size_t>(result.module - 1) * kModuleBlockSize + block::kOperation] = operation;
    result.storeRequestCleared = true;
    WriteModuleBlock(inputs, result);
    return result;
}

void WriteModuleBlock(const ImageInputs& in, ImageResult& result) {
    result.module = clampModule(result.module);
    const settings::SettingsSet& set = workingSet(in);
    // mem is a local copy, so the edits in steps 4 and 5 shape the image but leave the working set
    // unchanged.
    settings::SettingsMemory mem = set.table.memory(result.module, result.memory);
    const std::span<std::uint8_t> b(
        result.image.data() + static_cast<std::size_t>(result.module - 1) * kModuleBlockSize, kModuleBlockSize);

    writeRfLevel(in, mem[Field::RfLevel], b);     // step 1
    writeModulation(mem, b);                      // step 2
    common::ByteWriter nco(b, block::kIfNcoWord); // step 3
    nco.putUInt32BE(ifNcoWord(mem[Field::IfFrequency]));
    b[block::kConstant61] = 1;

    std::optional<BandCheck> typedBand;
    if (!in.useChannelTable) { // step 4
        const RfFrequencyText typed = normalizeRfFrequencyText(in.rfFrequencyText);
        // The typed value replaces the memory's frequency before the synthesizer sees it.
        mem[Field::RfFrequency] = typed.rfFrequency;
        // The band check judges what was typed: a value beyond the 10..862 MHz clamp lies
        // outside every band even when the clamped value would fall inside one.
        typedBand = CheckRfBand(typed.rfFrequency, in.typeIndex);
        if (typed.mhzClamped && typedBand->verdict == BandVerdict::InBand) {
            typedBand->verdict = BandVerdict::OutOfBand;
        }
    }

    const SynthesizerResult synth = // step 5
        ComputeSynthesizerBytes(in.typeIndex, mem[Field::RfFrequency], in.rfOutputOff, mem[Field::RfLevel]);
    // The synthesizer's clamped and rounded frequency is what step 9 writes and what the result
    // reports.
    mem[Field::RfFrequency] = synth.rfFrequency;
    std::copy(synth.bytes.begin(), synth.bytes.end(), b.begin() + block::kSynthesizer);
    result.rfFrequency = synth.rfFrequency;
    result.band = typedBand ? *typedBand : CheckRfBand(synth.rfFrequency, in.typeIndex);
    // The box shows what is stored and programmed, after the synthesizer's clamp and rounding.
    if (typedBand) result.rfFrequencyText = " " + formatRfFrequency(synth.rfFrequency) + " MHz";

    writeStuffing(mem, b); // step 6

    // Without a pending calibration these bytes are not written, yet the pending flag is reported
    // cleared either way.
    if (in.calibrationPending) writeCalibration(in.calibration, b); // step 7
    result.calibrationPendingCleared = true;
    result.calibrationCaption = kCalibrationCaption;

    writeComment(set.comments.comment(result.module, result.memory), b); // step 8

    common::ByteWriter tail(b, block::kIfFrequency); // step 9
    tail.putUInt16BE(static_cast<std::uint16_t>(mem[Field::IfFrequency]));
    // The RF frequency follows the 16-bit IF value as a signed 32-bit big-endian integer.
    tail.putInt32BE(mem[Field::RfFrequency]);

    if (device::usesClockSynthesizer(in.typeIndex, in.pcrVariant)) { // step 10
        const std::int32_t target = clampValue(mem[Field::PllFrequency], kPllMinHz, kPllMaxHz).value;
        const ClockSynthesizerSetting pll = SearchClockSynthesizer(target);
        common::ByteWriter w(b, block::kClockDivider);
        // The divider's bits 8 and 9 are added to the high byte, so P 15 gives BC 0F.
        w.putUInt8(static_cast<std::uint8_t>(kClockDividerHigh + ((pll.outputDivider & 0x3FF) >> 8)));
        w.putUInt8(static_cast<std::uint8_t>(pll.outputDivider & 0xFF));
        w.putUInt32BE(pll.pllWord());
        for (std::uint8_t c : kClockConstants) w.putUInt8(c);
        const auto achieved = static_cast<std::int32_t>(pll.achievedHz);
        // If the search finds nothing, the default setting is written and 27000000 Hz is reported.
        result.pllFrequency = achieved;
        result.pll = PllShown{"   " + std::to_string(achieved) + " Hz", achieved};
        const bool on = in.pcrVariant ? in.pcrSwitchedOnMenu : in.pcrSwitchedOnButton;
        b[block::kPcrCorrector] = on ? 1 : 0;
    }

    common::ByteWriter time(b, block::kBuildTime); // step 11
    // The build time is written little-endian, unlike the big-endian fields before it.
    time.putFloat64LE(in.buildTime);
}

} // namespace tervane::config
