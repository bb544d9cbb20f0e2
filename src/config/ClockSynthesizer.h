#pragma once
// The 27 MHz clock synthesizer of the IP-input and PCR-corrector models: search of the
// divider settings for a target frequency and evaluation of a packed PLL word.

#include <cstdint>
#include <optional>

namespace tervane::config {

inline constexpr std::int32_t kPllMinHz = 950000;
inline constexpr std::int32_t kPllMaxHz = 7100000;

struct ClockSynthesizerSetting {
    std::int32_t outputDivider = 1; // P, 1..1023
    std::int32_t m = 1;
    std::int32_t n = 1;
    std::int32_t pPrime = 1;
    std::int32_t q = 1;
    std::int32_t r = 1;
    std::int32_t vcoRange = 0; // 0..3
    std::int64_t achievedHz = 0;
    bool found = false;

    // N:12 | R:9 | Q:6 | P':3 | range:2, most significant first.
    std::uint32_t pllWord() const;
};

// Best divider settings for targetHz; the first candidate in loop order wins ties.
// Callers clamp the target to 950000..7100000 Hz.
ClockSynthesizerSetting SearchClockSynthesizer(std::int32_t targetHz);

// Frequency of a PLL word behind an output divider; 0 for an invalid word.
std::int64_t ClockSynthesizerFrequency(std::uint32_t outputDivider, std::uint32_t pllWord);

// What a PLL request really gets: the best setting's packed word evaluated back, as the
// device will run it. nullopt when no setting reaches targetHz.
std::optional<std::int64_t> ReachedClockSynthesizerFrequency(std::int32_t targetHz);

} // namespace tervane::config
