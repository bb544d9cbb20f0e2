/*
 * Turns the numbers and list positions the window reads from its controls into the values a
 * settings memory stores, and stored values back into list positions, captions and gauge values.
 * Every function is pure and keeps no state. The clamp helpers report through Corrected whether
 * the input moved. The symbol-rate and FecAndTsFlags helpers compose bit fields.
 */
#include "settings/EditorRules.h"

#include "device/DeviceCatalogue.h"

#include <algorithm>
#include <array>

namespace tervane::settings {
namespace {

// std::clamp bounds the value and changed compares the result with the input, so -1 for the symbol
// rate gives {950, true} and 6875 gives {6875, false}.
Corrected clamp(std::int32_t value, std::int32_t low, std::int32_t high) {
    const std::int32_t v = std::clamp(value, low, high);
    return {v, v != value};
}

} // namespace

Corrected clampSymbolRate(std::int32_t parsed) { return clamp(parsed, kSymbolRateMinKSps, kSymbolRateMaxKSps); }

Corrected substituteIfFrequency(std::int32_t parsed) {
    // A value out of range is replaced by the default rather than moved to the nearer bound, so
    // 50000 gives the default, not 42000.
    if (parsed < kIfMinKHz || parsed > kIfMaxKHz) return {kDefaultIfFrequencyKHz, parsed != kDefaultIfFrequencyKHz};
    return {parsed, false};
}

Corrected clampNcoFrequency(std::int32_t parsed) { return clamp(parsed, kNcoMinHz, kNcoMaxHz); }

Corrected clampRfLevel(std::int32_t code, int typePosition) {
    const bool dbuv = device::showsDbuv(typePosition);
    // Only the upper bound depends on the type: 72 where the device catalogue reports a dBuV type,
    // otherwise 255.
    return clamp(code, kRfLevelMin, dbuv ? kRfLevelDbuvMax : kRfLevelMax);
}

std::string rfFrequencyText(std::string_view mhzDotKhz, bool useChannelTable, std::string_view channelName) {
    // The channel name is joined to the MHz text with no separator or unit, so "Ch ? " and
    // "474.250" give " Ch ? 474.250".
    if (useChannelTable) return " " + std::string(channelName) + std::string(mhzDotKhz);
    return " " + std::string(mhzDotKhz) + " MHz";
}

std::string symbolRateText(std::int32_t rateKSps) { return "     " + std::to_string(rateKSps) + "  kS/s"; }
std::string ifFrequencyText(std::int32_t ifKHz) { return "     " + std::to_string(ifKHz) + "  kHz"; }
std::string ifFrequencyItem(std::int32_t ifKHz) { return "     " + std::to_string(ifKHz) + " kHz"; }
std::string hertzText(std::int64_t hz) { return "   " + std::to_string(hz) + " Hz"; }
std::string selectedMemoryText(int memory) { return "Selected Memory:   M" + std::to_string(memory); }

SymbolRateShown showSymbolRate(std::int32_t storedSymbolRate) {
    // Any value above 0x1000000 reads as Auto, negative ones included (as unsigned).
    if (static_cast<std::uint32_t>(storedSymbolRate) > 0x1000000u) return {kSymbolRateItemAuto, "  Auto  (default)"};
    // The preset checks compare the whole stored value, so a preset item is selected only when no
    // bit above the low 24 is set; 6875 selects PresetA with "     6875  kS/s".
    const std::int32_t rate = storedSymbolRate & kSymbolRateLowBits;
    int item = kSymbolRateItemUser;
    if (storedSymbolRate == kSymbolRatePresetA) item = kSymbolRateItemPresetA;
    if (storedSymbolRate == kSymbolRatePresetB) item = kSymbolRateItemPresetB;
    return {item, symbolRateText(rate)};
}

std::int32_t symbolRateForItem(int item, std::int32_t parsedComboText, std::int32_t storedSymbolRate) {
    switch (item) {
    // Auto only adds the flag, so the stored rate stays in the low bits. Any other position, -1
    // included, returns the stored value untouched.
    case kSymbolRateItemAuto: return storedSymbolRate | kAutoSymbolRateFlag;
    case kSymbolRateItemPresetA: return kSymbolRatePresetA;
    case kSymbolRateItemPresetB: return kSymbolRatePresetB;
    case kSymbolRateItemUser: return clampSymbolRate(parsedComboText).value;
    default: return storedSymbolRate;
    }
}

std::int32_t typedSymbolRate(std::int32_t clampedRate, bool autoItemSelected) {
    return autoItemSelected ? (kAutoSymbolRateFlag | clampedRate) : clampedRate;
}

std::int32_t withFecItem(std::int32_t flags, int fecItem) { return (flags & ~kFecMask) | (fecItem & kFecMask); }

std::int32_t withInserter(std::int32_t flags, bool on) {
    if (on) return flags | kInserterOnFlag;
    // Switching the inserter off goes through withRemover, so the remover-off flag is set in the
    // same step.
    return withRemover(flags & ~kInserterOnFlag, false);
}

std::int32_t withRemover(std::int32_t flags, bool on) {
    return on ? (flags & ~kRemoverOffFlag) : (flags | kRemoverOffFlag);
}

TsFlags composeFecAndTsFlags(int fecItem, bool inserterOnDown, bool inserterOffDown, bool removerOffDown,
                             std::int32_t storedFlags) {
    TsFlags out;
    // The result starts from 0, so storedFlags contributes only its FEC bits, and only when
    // fecItem is -1: stored 0x32 gives FEC 2.
    out.flags = withFecItem(0, fecItem >= 0 ? fecItem : storedFlags);
    // Off is applied before On. With both buttons down the inserter ends on, but the remover-off
    // flag set by the Off step stays.
    if (inserterOffDown) out.flags = withInserter(out.flags, false);
    if (inserterOnDown) out.flags = withInserter(out.flags, true);
    if (removerOffDown) out.flags = withRemover(out.flags, false);
    out.pressRemoverOff = inserterOffDown;
    return out;
}

RfLevelShown showRfLevel(std::int32_t position, int typePosition) {
    RfLevelShown out;
    out.code = clampRfLevel(position, typePosition).value;
    if (device::showsDbuv(typePosition)) {
        // The dBuV value is 85 + code / 2, kept in half-dB: code 72 gives 242, shown "121.0 dBuV",
        // and 41 gives "105.5 dBuV". The gauge maps 40..72 to 65..225.
        const std::int32_t halfDb = out.code + 170;
        out.caption = "RF Level:  " + std::to_string(halfDb / 2) + "." + std::to_string((halfDb % 2) * 5) + " dBuV";
        out.gauge = out.code * 5 - 135;
    } else {
        out.caption = "RF Level Code:  " + std::to_string(out.code);
        out.gauge = out.code;
    }
    return out;
}

int bitsPerSymbol(int constellationItem) {
    static constexpr std::array<int, 6> kBits = {2, 4, 5, 6, 7, 8};
    if (constellationItem < 0 || constellationItem >= static_cast<int>(kBits.size())) return 8;
    return kBits[static_cast<std::size_t>(constellationItem)];
}

std::vector<std::string> rateBlock(std::int64_t hz, int constellationItem) {
    std::vector<std::string> lines;
    // The Constellation line appears only for a known position. Otherwise the block has three
    // lines and uses 8 bits per symbol.
    if (constellationItem >= 0 && constellationItem < static_cast<int>(kConstellationNames.size()))
        lines.push_back(" Constellation\t" +
                        std::string(kConstellationNames[static_cast<std::size_t>(constellationItem)]));
    const int bits = bitsPerSymbol(constellationItem);
    const std::int64_t dataRate = hz * 8;
    lines.push_back(" Bit Rate\t\t" + std::to_string(bits) + " Bit/Symb");
    lines.push_back(" Data Rate\t" + std::to_string(dataRate) + " Bit/s");
    // Integer division truncates: 5000000 Hz with 64QAM gives 40000000 Bit/s, and 40000000 / 6 /
    // 1000 gives 6666 kS/s.
    lines.push_back(" Symbol Rate\t" + std::to_string(dataRate / bits / 1000) + " kS/s");
    return lines;
}

std::string cutComment(std::string_view windows1252) {
    return std::string(windows1252.substr(0, std::min(windows1252.size(), kCommentMaxLength)));
}

} // namespace tervane::settings
