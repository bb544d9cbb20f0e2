/*
 * Applies the editors' field rules for callers that have no window, returning the stored value and
 * whether it was corrected. The PLL edit also asks the clock synthesizer search which frequency it
 * can reach. Nothing keeps state between calls.
 */
#include "settings/MemoryFieldEdits.h"

#include "config/ClockSynthesizer.h"
#include "config/ParameterArithmetic.h"
#include "settings/SettingsSet.h"

namespace tervane::settings {

namespace {
constexpr std::int32_t kFecItemBits = 0x0F;
}

EditedValue editRfFrequency(std::string_view text) {
    const config::RfFrequencyText typed = config::normalizeRfFrequencyText(text);
    // The corrected flag reports only the MHz clamp that normalizeRfFrequencyText signals.
    return {typed.rfFrequency, typed.mhzClamped};
}

EditedValue editManualSymbolRate(std::int32_t parsedKSps) {
    const config::Clamped c = config::clampValue(parsedKSps, kEditedSymbolRateMinKSps, kEditedSymbolRateMaxKSps);
    return {c.value, c.changed};
}

std::int32_t editAutoSymbolRate(std::int32_t storedSymbolRate) { return storedSymbolRate | kAutoSymbolRateFlag; }

EditedValue editIfFrequency(std::int32_t parsedKHz) {
    if (parsedKHz < kEditedIfMinKHz || parsedKHz > kEditedIfMaxKHz) return {kDefaultIfFrequencyKHz, true};
    return {parsedKHz, false};
}

EditedValue editNcoFrequency(std::int32_t parsedHz) {
    const config::Clamped c = config::clampValue(parsedHz, kEditedFrequencyMinHz, kEditedFrequencyMaxHz);
    return {c.value, c.changed};
}

EditedValue editRfLevel(std::int32_t code, int typeRow) {
    config::Clamped c = config::clampValue(code, kEditedRfLevelMin, kEditedRfLevelMax);
    // The dBuV limit is applied after the general clamp, so on row 9 a code of 200 becomes 72 and
    // a code of 30 becomes 40, both marked corrected.
    if (typeRow >= kFirstDbuvTypeRow && c.value > kEditedRfLevelDbuvMax) c = {kEditedRfLevelDbuvMax, true};
    return {c.value, c.changed};
}

PllEdit editPllFrequency(std::int32_t parsedHz) {
    PllEdit out;
    const config::Clamped c = config::clampValue(parsedHz, kEditedFrequencyMinHz, kEditedFrequencyMaxHz);
    out.requestedHz = c.value;
    out.clamped = c.changed;
    const config::ClockSynthesizerSetting setting = config::SearchClockSynthesizer(c.value);
    // When the search fails, requestedHz and clamped still describe the clamped request; only
    // stored falls back.
    if (!setting.found) {
        out.solverFailed = true;
        out.stored = kPllSolverFallbackHz;
        return out;
    }
    const std::int64_t achieved =
        config::ClockSynthesizerFrequency(static_cast<std::uint32_t>(setting.outputDivider), setting.pllWord());
    // The stored value is what the chosen divider and PLL word produce, so it can differ from
    // requestedHz while clamped stays false.
    out.stored = static_cast<std::int32_t>(achieved);
    return out;
}

std::int32_t withFecItem(std::int32_t flags, int fecItem) { return (flags & ~kFecItemBits) | (fecItem & kFecItemBits); }

std::int32_t withInserter(std::int32_t flags, bool on) {
    if (on) return flags | kInserterOnFlag;
    // Switching off also sets the remover-off flag directly.
    return (flags & ~kInserterOnFlag) | kRemoverOffFlag;
}

std::int32_t withRemover(std::int32_t flags, bool on) {
    return on ? (flags & ~kRemoverOffFlag) : (flags | kRemoverOffFlag);
}

} // namespace tervane::settings
