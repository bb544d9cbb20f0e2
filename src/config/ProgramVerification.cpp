/*
 * Checks a programming transaction by decoding the sent block and the block the device returned
 * into operator-readable text and comparing them field by field. RF frequency, symbol rate and the
 * NCO or PLL frequency are compared numerically within tolerances; the other fields must match as
 * text. Each mismatch becomes a Difference, which Verification renders as lines or as a one-line
 * verdict. A field table also maps each ProgrammedField to a key, a label and the block bytes and
 * bit masks it occupies. rfLevelOfBlock decodes the level code by the same per-type rules that
 * levelText uses.
 */
#include "config/ProgramVerification.h"

#include "config/ClockSynthesizer.h"
#include "config/ConfigurationImage.h"
#include "config/ImageLayout.h"
#include "config/ParameterArithmetic.h"
#include "config/Readback.h"
#include "device/DeviceCatalogue.h"

#include <array>
#include <cstdlib>

namespace tervane::config {

namespace {

struct FieldName {
    ProgrammedField field;
    std::string_view key;
    std::string_view label;
};

// The table is indexed by enum value, so entry i must hold the field whose value is i. A new field
// goes here in enum order, and the count grows with it.
constexpr std::array<FieldName, 14> kFieldNames = {{
    {ProgrammedField::RfFrequency, "rf", "RF Frequency"},
    {ProgrammedField::Constellation, "constellation", "Constellation"},
    {ProgrammedField::RollOff, "rolloff", "Roll-off"},
    {ProgrammedField::SymbolRate, "symbolrate", "Symbol Rate"},
    {ProgrammedField::IfFrequency, "if", "IF Frequency"},
    {ProgrammedField::Spectrum, "spectrum", "Spectrum"},
    {ProgrammedField::FecMode, "fec", "FEC Mode"},
    {ProgrammedField::Interleaving, "interleaving", "Interleaving"},
    {ProgrammedField::DeburstFifo, "deburst", "Deburst FIFO"},
    {ProgrammedField::Inserter, "inserter", "NPacket Inserter"},
    {ProgrammedField::Remover, "remover", "NPacket Remover"},
    {ProgrammedField::NcoFrequency, "nco", "NCO Frequency"},
    {ProgrammedField::PllFrequency, "pll", "PLL Frequency"},
    {ProgrammedField::RfLevel, "level", "RF Level"},
}};

constexpr int kType9 = 9;
// Half the step is the RF tolerance: 25 kHz below type 9, and 13 / 2 = 6 kHz from type 9 on.
constexpr std::int32_t kSynthesizerStepKHzBelow9 = 50; // the synthesizer grid below type 9
constexpr std::int32_t kSynthesizerStepKHzFrom9 = 13;  // 12.5 kHz, rounded up to whole kHz
constexpr std::int32_t kSymbolRateToleranceKSps = 1;   // one step of the 24-bit word
constexpr std::int64_t kNcoTolerancePpm = 10;          // the stuffing divider's resolution
constexpr std::int64_t kPllToleranceHz = 1;

class Block {
public:
    explicit Block(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    // Offsets past the end read as 0, so a short read-back decodes as zeros instead of failing.
    std::uint8_t at(std::size_t offset) const { return offset < m_bytes.size() ? m_bytes[offset] : 0; }
    std::uint32_t bigEndian(std::size_t offset, int width) const {
        std::uint32_t v = 0;
        for (int i = 0; i < width; ++i) v = (v << 8) | at(offset + std::size_t(i));
        return v;
    }
    // Pads a short block with zeros to the full 250 bytes that ncoFromStuffing takes.
    std::array<std::uint8_t, kModuleBlockSize> copy() const {
        std::array<std::uint8_t, kModuleBlockSize> out{};
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = at(i);
        return out;
    }

private:
    std::span<const std::uint8_t> m_bytes;
};

std::string codeText(std::string_view name, std::uint32_t code) {
    // Unknown codes show as "code N", so two different unknown codes still compare unequal.
    return name.empty() ? "code " + std::to_string(code) : std::string(name);
}

std::string constellationText(std::uint32_t c) {
    static constexpr std::array<std::string_view, 6> kNames = {"QPSK", "16QAM", "32QAM", "64QAM", "128QAM", "256QAM"};
    return c < kNames.size() ? std::string(kNames[c]) : "code " + std::to_string(c);
}
std::string rollOffText(std::uint32_t r) {
    static constexpr std::array<std::string_view, 3> kNames = {"Alpha 18 %", "Alpha 15 %", "Alpha 12 %"};
    return r < kNames.size() ? std::string(kNames[r]) : "code " + std::to_string(r);
}
std::string spectrumText(std::uint32_t code) {
    return codeText(code == 1 ? "Normal" : code == 9 ? "Inverse" : code == 5 ? "Unmodulated carrier" : "", code);
}
std::string fecText(std::uint32_t code) {
    return codeText(code == 10 ? "DVB" : code == 2 ? "DAVIC" : code == 8 ? "No FEC" : "", code);
}
std::string interleavingText(std::uint32_t item) {
    static constexpr std::array<int, 12> kI = {1, 2, 3, 4, 6, 12, 17, 34, 51, 68, 102, 204};
    if (item >= kI.size()) return "item " + std::to_string(item);
    // Example: item 5 gives "I=12 J=17".
    return "I=" + std::to_string(kI[item]) + " J=" + std::to_string(204 / kI[item]);
}
std::string onOffText(bool on) { return on ? "Switched On" : "Switched Off"; }
std::string hzText(std::int64_t hz) { return std::to_string(hz) + " Hz"; }

std::string symbolRateText(const Block& b) {
    if (b.at(block::kAutoSymbolRate) != 0) return "Auto";
    return std::to_string(symbolRateOfWord(b.bigEndian(block::kSymbolRateWord, 3))) + " kS/s";
}

// The level the block carries, as the operator reads it.
std::string levelText(const Block& b, int type) {
    if (type == kType9) {
        const int code =
            (b.at(block::kType9LevelCode) - kRfLevelDbuvBase) * 2 + kRfLevelCodeBase + b.at(block::kType9HalfStep) / 5;
        return std::to_string((code + 170) / 2) + "." + std::to_string(((code + 170) % 2) * 5) + " dBuV";
    }
    const std::uint8_t byte = b.at(block::kRfLevelA);
    // Types above 9 keep whole dBuV in bits 0..6 and the half step in bit 7; lower types show the
    // raw byte as a code.
    if (type > kType9) return std::to_string(byte & 0x7F) + "." + ((byte & 0x80) ? "5" : "0") + " dBuV";
    return "code " + std::to_string(byte);
}

std::int64_t pllOf(const Block& b) {
    // A ten-bit divider: the low two bits of byte 85, then byte 86.
    const std::uint32_t divider = (b.at(block::kClockDivider) % 4u) * 256u + b.at(block::kClockDivider + 1);
    return ClockSynthesizerFrequency(divider, b.bigEndian(block::kClockPllWord, 4));
}

bool within(std::int64_t a, std::int64_t b, std::int64_t tolerance) { return std::llabs(a - b) <= tolerance; }

} // namespace

std::int32_t rfLevelOfBlock(std::span<const std::uint8_t> bytes, int type) {
    const Block b(bytes);
    if (type == kType9)
        return (b.at(block::kType9LevelCode) - kRfLevelDbuvBase) * 2 + kRfLevelCodeBase +
               b.at(block::kType9HalfStep) / 5;
    const std::uint8_t byte = b.at(block::kRfLevelA);
    // Example: byte 0xEA gives (106 - 105) * 2 + 40 + 1 = 43, the inverse of halfStepLevelByte.
    if (type > kType9) return ((byte & 0x7F) - kRfLevelDbuvBase) * 2 + kRfLevelCodeBase + ((byte & 0x80) ? 1 : 0);
    return byte;
}

std::string_view programmedFieldKey(ProgrammedField field) { return kFieldNames[std::size_t(field)].key; }
std::string_view programmedFieldLabel(ProgrammedField field) { return kFieldNames[std::size_t(field)].label; }

std::optional<ProgrammedField> programmedFieldByKey(std::string_view key) {
    // Linear search; an unknown key yields nullopt.
    for (const FieldName& n : kFieldNames)
        if (n.key == key) return n.field;
    return std::nullopt;
}

std::vector<ProgrammedField> allProgrammedFields() {
    std::vector<ProgrammedField> out;
    for (const FieldName& n : kFieldNames) out.push_back(n.field);
    return out;
}

std::vector<FieldBits> programmedFieldBits(ProgrammedField field, int typeIndex) {
    const auto range = [](std::size_t from, std::size_t count) {
        std::vector<FieldBits> out;
        for (std::size_t i = 0; i < count; ++i) out.push_back({from + i, 0xFF});
        return out;
    };
    switch (field) {
    case ProgrammedField::RfFrequency: {
        // The twelve synthesizer bytes 69..80 are added, but type 9 skips 73..75, leaving nine.
        std::vector<FieldBits> out = range(block::kIfFrequency + 2, 4); // bytes 202..205
        for (std::size_t i = 0; i < 12; ++i) {
            const std::size_t at = block::kSynthesizer + i;
            // Type 9 keeps its level and output switch among the synthesizer bytes.
            if (typeIndex == kType9 && at >= block::kType9LevelCode && at <= block::kType9RfSwitch) continue;
            out.push_back({at, 0xFF});
        }
        return out;
    }
    case ProgrammedField::Constellation: return {{block::kRollOffConstellation, 0x07}};
    case ProgrammedField::RollOff: return {{block::kRollOffConstellation, 0x18}};
    // The Auto flag at 24 and the three-byte word at 25..27.
    case ProgrammedField::SymbolRate: return range(block::kAutoSymbolRate, 4);
    case ProgrammedField::IfFrequency: {
        // The NCO word at 57..60 plus the two-byte kHz value at 200..201.
        std::vector<FieldBits> out = range(block::kIfNcoWord, 4);
        out.push_back({block::kIfFrequency, 0xFF});
        out.push_back({block::kIfFrequency + 1, 0xFF});
        return out;
    }
    case ProgrammedField::Spectrum: return {{block::kSpectrum, 0xFF}};
    case ProgrammedField::FecMode: return {{block::kFecMode, 0xFF}, {block::kNoFecMarker, 0xFF}};
    case ProgrammedField::Interleaving: return {{block::kInterleaving, 0xFF}};
    case ProgrammedField::DeburstFifo: return {{block::kDeburstFifo, 0xFF}};
    case ProgrammedField::Inserter: return {{block::kInserterOn, 0xFF}};
    case ProgrammedField::Remover: return {{block::kRemoverOff, 0xFF}};
    case ProgrammedField::NcoFrequency:
    // Both fields span the 17 bytes 85..101.
    case ProgrammedField::PllFrequency: return range(block::kStuffingNear, block::kInserterOn - block::kStuffingNear);
    case ProgrammedField::RfLevel:
        if (typeIndex == kType9) return {{block::kType9LevelCode, 0xFF}, {block::kType9HalfStep, 0xFF}};
        return {{block::kRfLevelA, 0xFF}};
    }
    // A value outside the enum maps to no bytes.
    return {};
}

std::string Difference::line() const {
    return " " + std::string(programmedFieldLabel(field)) + "\tsent " + sent + ", device " + device;
}

std::vector<std::string> Verification::lines() const {
    if (verified()) return {kVerifiedMessage};
    std::vector<std::string> out;
    for (const Difference& d : differences) out.push_back(d.line());
    return out;
}

std::string Verification::verdict() const {
    if (verified()) return kVerifiedMessage;
    std::string names;
    for (const Difference& d : differences)
        names += (names.empty() ? "" : ", ") + std::string(programmedFieldLabel(d.field));
    return kNotVerifiedMessage + names + " !";
}

Verification verifyProgramming(std::span<const std::uint8_t> sentBlock, std::span<const std::uint8_t> deviceBlock,
                               int type, bool pcrVariant) {
    const Block s(sentBlock);
    const Block d(deviceBlock);
    Verification v;
    const auto differ = [&](ProgrammedField field, std::string sent, std::string device) {
        v.differences.push_back({field, std::move(sent), std::move(device)});
    };
    const auto compareText = [&](ProgrammedField field, std::string sent, std::string device) {
        if (sent != device) differ(field, std::move(sent), std::move(device));
    };

    const auto sentRf = static_cast<std::int32_t>(s.bigEndian(block::kRfFrequency, 4));
    const auto deviceRf = static_cast<std::int32_t>(d.bigEndian(block::kRfFrequency, 4));
    const std::int32_t step = type >= kType9 ? kSynthesizerStepKHzFrom9 : kSynthesizerStepKHzBelow9;
    // Example, type 9: sent 474500 kHz and device 474506 pass (6 <= 6); 474507 is reported, shown
    // in MHz.
    if (!within(rfKhz(sentRf), rfKhz(deviceRf), step / 2))
        differ(ProgrammedField::RfFrequency, formatRfFrequency(sentRf) + " MHz", formatRfFrequency(deviceRf) + " MHz");

    const std::uint8_t sentModulation = s.at(block::kRollOffConstellation);
    const std::uint8_t deviceModulation = d.at(block::kRollOffConstellation);
    // Constellation in bits 0..2 and roll-off in bits 3..4 share one byte but are compared
    // separately.
    compareText(ProgrammedField::Constellation, constellationText(sentModulation & 7u),
                constellationText(deviceModulation & 7u));
    compareText(ProgrammedField::RollOff, rollOffText((sentModulation & 24u) >> 3),
                rollOffText((deviceModulation & 24u) >> 3));

    const bool sentAuto = s.at(block::kAutoSymbolRate) != 0;
    const bool deviceAuto = d.at(block::kAutoSymbolRate) != 0;
    // On Auto the device chooses its own rate: only the mode is compared.
    if (sentAuto != deviceAuto ||
        (!sentAuto && !within(symbolRateOfWord(s.bigEndian(block::kSymbolRateWord, 3)),
                              symbolRateOfWord(d.bigEndian(block::kSymbolRateWord, 3)), kSymbolRateToleranceKSps)))
        differ(ProgrammedField::SymbolRate, symbolRateText(s), symbolRateText(d));

    // Only the kHz value at 200 is compared, not the NCO word.
    compareText(ProgrammedField::IfFrequency, std::to_string(s.bigEndian(block::kIfFrequency, 2)) + " kHz",
                std::to_string(d.bigEndian(block::kIfFrequency, 2)) + " kHz");
    compareText(ProgrammedField::Spectrum, spectrumText(s.at(block::kSpectrum)), spectrumText(d.at(block::kSpectrum)));
    compareText(ProgrammedField::FecMode, fecText(s.at(block::kFecMode)), fecText(d.at(block::kFecMode)));
    // Only the low nibble is compared, as with the deburst size below.
    compareText(ProgrammedField::Interleaving, interleavingText(s.at(block::kInterleaving) & 0x0Fu),
                interleavingText(d.at(block::kInterleaving) & 0x0Fu));
    compareText(ProgrammedField::DeburstFifo, "DbSize " + std::to_string(s.at(block::kDeburstFifo) & 0x0F),
                "DbSize " + std::to_string(d.at(block::kDeburstFifo) & 0x0F));
    compareText(ProgrammedField::Inserter, onOffText(s.at(block::kInserterOn) & 1),
                onOffText(d.at(block::kInserterOn) & 1));
    // The remover only runs behind a running inserter: with the inserter off it does nothing.
    if (s.at(block::kInserterOn) & 1)
        compareText(ProgrammedField::Remover, onOffText(!(s.at(block::kRemoverOff) & 1)),
                    onOffText(!(d.at(block::kRemoverOff) & 1)));

    // Clock-synthesizer models compare the PLL frequency to 1 Hz. The others rebuild the NCO
    // frequency from the stuffing bytes and allow 10 ppm but at least 1 Hz, e.g. 50 Hz at 5 MHz.
    if (device::usesClockSynthesizer(type, pcrVariant)) {
        const std::int64_t sent = pllOf(s);
        const std::int64_t device = pllOf(d);
        if (!within(sent, device, kPllToleranceHz)) differ(ProgrammedField::PllFrequency, hzText(sent), hzText(device));
    } else {
        const auto sentBytes = s.copy();
        const auto deviceBytes = d.copy();
        const std::int64_t sent = ncoFromStuffing(sentBytes);
        const std::int64_t device = ncoFromStuffing(deviceBytes);
        if (!within(sent, device, std::max<std::int64_t>(1, sent * kNcoTolerancePpm / 1000000)))
            differ(ProgrammedField::NcoFrequency, hzText(sent), hzText(device));
    }

    // Compared as decoded text, so each type's level encoding is honoured on both sides.
    compareText(ProgrammedField::RfLevel, levelText(s, type), levelText(d, type));
    return v;
}

} // namespace tervane::config
