#pragma once
// The parameter editors' rules for one field of a settings memory, as pure functions: what an
// editor stores for a typed value, and whether it had to clamp or substitute it. Used where no
// window gathers the value (the command line); nothing here is ever rejected.

#include <cstdint>
#include <string_view>

namespace tervane::settings {

inline constexpr std::int32_t kEditedSymbolRateMinKSps = 950;
inline constexpr std::int32_t kEditedSymbolRateMaxKSps = 7230;
inline constexpr std::int32_t kEditedIfMinKHz = 29000;
inline constexpr std::int32_t kEditedIfMaxKHz = 42000;
inline constexpr std::int32_t kEditedFrequencyMinHz = 950000; // NCO and PLL requests
inline constexpr std::int32_t kEditedFrequencyMaxHz = 7100000;
inline constexpr std::int32_t kPllSolverFallbackHz = 5000000;
inline constexpr std::int32_t kEditedRfLevelMin = 40;
inline constexpr std::int32_t kEditedRfLevelMax = 255;
inline constexpr std::int32_t kEditedRfLevelDbuvMax = 72; // 121.0 dBuV
inline constexpr int kFirstDbuvTypeRow = 9;

// The stored value and whether it differs from what was asked for.
struct EditedValue {
    std::int32_t stored = 0;
    bool corrected = false;
};

// A typed RF frequency ("474.25"): whole MHz clamped to 10..862, the first three fraction
// digits as kHz; stored as MHz * 65536 + 1000 + kHz.
EditedValue editRfFrequency(std::string_view text);
// A typed manual symbol rate in kS/s (-1 for no digits), clamped to 950..7230.
EditedValue editManualSymbolRate(std::int32_t parsedKSps);
// Choosing Auto sets the flag; the last rate stays in the low bits.
std::int32_t editAutoSymbolRate(std::int32_t storedSymbolRate);
// IF in kHz: outside 29000..42000 (no digits included) becomes 36150.
EditedValue editIfFrequency(std::int32_t parsedKHz);
// NCO request in Hz, clamped to 950000..7100000.
EditedValue editNcoFrequency(std::int32_t parsedHz);
// RF level code: the level control's 40..255, limited to 72 on the dBuV types (row 9 and up).
EditedValue editRfLevel(std::int32_t code, int typeRow);

// PLL request: clamped, then the frequency the clock synthesizer really reaches; when the
// solver finds nothing, 5000000 Hz and solverFailed ("PLL Frequency Error !").
struct PllEdit {
    std::int32_t requestedHz = 0; // after the clamp
    std::int32_t stored = 0;
    bool clamped = false;
    bool solverFailed = false;
};
PllEdit editPllFrequency(std::int32_t parsedHz);

// FecAndTsFlags: the FEC item (bits 0..3), the inserter and the remover. Switching the
// inserter off switches the remover off, as the editors couple them.
std::int32_t withFecItem(std::int32_t flags, int fecItem);
std::int32_t withInserter(std::int32_t flags, bool on);
std::int32_t withRemover(std::int32_t flags, bool on);

} // namespace tervane::settings
