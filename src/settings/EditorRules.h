#pragma once
// The parameter editors' rules: clamps, substitutions, the values each editor stores and
// the texts it shows back. Pure functions; the window gathers the control texts and calls
// these. Texts are the window's own, blanks included.

#include "settings/SettingsSet.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tervane::settings {

inline constexpr std::int32_t kSymbolRateMinKSps = 950;
inline constexpr std::int32_t kSymbolRateMaxKSps = 7230;
inline constexpr std::int32_t kSymbolRatePresetA = 6875;
inline constexpr std::int32_t kSymbolRatePresetB = 6900;
inline constexpr std::int32_t kSymbolRateLowBits = 0xFFFFFF;
inline constexpr std::int32_t kIfMinKHz = 29000;
inline constexpr std::int32_t kIfMaxKHz = 42000;
inline constexpr std::int32_t kNcoMinHz = 950000; // also the PLL request range
inline constexpr std::int32_t kNcoMaxHz = 7100000;
inline constexpr std::int32_t kPllFallbackHz = 5000000;
inline constexpr std::int32_t kRfLevelMin = 40;
inline constexpr std::int32_t kRfLevelMax = 255;
inline constexpr std::int32_t kRfLevelDbuvMax = 72; // 121.0 dBuV
inline constexpr std::int32_t kFecMask = 0xF;
inline constexpr std::int32_t kDeburstMask = 0xF;

// Symbol-rate list positions.
inline constexpr int kSymbolRateItemAuto = 0;
inline constexpr int kSymbolRateItemPresetA = 1;
inline constexpr int kSymbolRateItemPresetB = 2;
inline constexpr int kSymbolRateItemUser = 3;

// A corrected input and whether the correction changed it.
struct [[nodiscard]] Corrected {
    std::int32_t value = 0;
    bool changed = false;
};

// Typed symbol rate: the parsed number (-1 when none) clamped to 950..7230 kS/s.
Corrected clampSymbolRate(std::int32_t parsed);
// IF in kHz: a value outside 29000..42000 (no digits included) becomes 36150.
Corrected substituteIfFrequency(std::int32_t parsed);
// NCO and PLL requests in Hz: clamped to 950000..7100000.
Corrected clampNcoFrequency(std::int32_t parsed);
// RF level code: the level control's 40..255, limited to 72 on the dBuV types.
Corrected clampRfLevel(std::int32_t code, int typePosition);

// The memory-list and RF-field text from the frequency as "474.250": " 474.250 MHz", or with
// the channel table in use " " + channel name + "474.250".
std::string rfFrequencyText(std::string_view mhzDotKhz, bool useChannelTable, std::string_view channelName);

// Texts shown back by the editors.
std::string symbolRateText(std::int32_t rateKSps); // "     6875  kS/s"
std::string ifFrequencyText(std::int32_t ifKHz);   // "     36150  kHz" (typed and stored)
std::string ifFrequencyItem(std::int32_t ifKHz);   // "     36150 kHz" (list item)
std::string hertzText(std::int64_t hz);            // "   5000000 Hz"
std::string selectedMemoryText(int memory);        // "Selected Memory:   M7"

// Show memory's symbol-rate field: the list position to select and the text to show.
struct SymbolRateShown {
    int item = kSymbolRateItemUser;
    std::string text;
};
SymbolRateShown showSymbolRate(std::int32_t storedSymbolRate);

// Store parameters' symbol rate by the selected list position (-1: none selected).
std::int32_t symbolRateForItem(int item, std::int32_t parsedComboText, std::int32_t storedSymbolRate);

// Enter in the symbol-rate field. With the Auto item selected the rate is kept in the low
// bits beside the Auto flag, so the "User Def" item and a later store still know it.
std::int32_t typedSymbolRate(std::int32_t clampedRate, bool autoItemSelected);

// FecAndTsFlags edits: the FEC item in bits 0..3, the inserter and the remover. Switching
// the inserter off switches the remover off: a remover only runs behind a running inserter.
std::int32_t withFecItem(std::int32_t flags, int fecItem);
std::int32_t withInserter(std::int32_t flags, bool on);
std::int32_t withRemover(std::int32_t flags, bool on);

// The null-packet flags of Store parameters, from the buttons held down. fecItem -1 (no FEC
// item selected) keeps the stored FEC bits.
struct TsFlags {
    std::int32_t flags = 0;
    bool pressRemoverOff = false;
};
TsFlags composeFecAndTsFlags(int fecItem, bool inserterOnDown, bool inserterOffDown, bool removerOffDown,
                             std::int32_t storedFlags);

// The RF level as shown: the position limited for dBuV types, its caption and gauge value.
struct RfLevelShown {
    std::int32_t code = kRfLevelMin;
    std::string caption;
    int gauge = 0;
};
RfLevelShown showRfLevel(std::int32_t position, int typePosition);

// Constellation names by list position, as the rate block and the command line write them.
inline constexpr std::array<std::string_view, 6> kConstellationNames = {"QPSK",  "16QAM",  "32QAM",
                                                                        "64QAM", "128QAM", "256QAM"};

// Bits per symbol of a constellation position; 8 when none (or an unknown one) is selected.
int bitsPerSymbol(int constellationItem);
// The help panel's rate block for a frequency in Hz.
std::vector<std::string> rateBlock(std::int64_t hz, int constellationItem);

// Comment text cut to the store's 100 characters.
std::string cutComment(std::string_view windows1252);

} // namespace tervane::settings
