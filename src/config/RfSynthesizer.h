#pragma once
// The 12 RF synthesizer bytes of every device type (module block bytes 69..80).

#include <array>
#include <cstdint>

namespace tervane::config {

inline constexpr std::size_t kSynthesizerByteCount = 12;

struct [[nodiscard]] SynthesizerResult {
    std::array<std::uint8_t, kSynthesizerByteCount> bytes{};
    // RfFrequency after the synthesizer's rounding (50 kHz below type 9; clamped and
    // 12.5 kHz for types 9..13); equal to the input for other types.
    std::int32_t rfFrequency = 0;
    bool rfFrequencyChanged = false;
};

// typeIndex: -1 (none) or 0..13; other values give zero bytes. rfLevel feeds the level
// bytes of type 9.
SynthesizerResult ComputeSynthesizerBytes(int typeIndex, std::int32_t rfFrequency, bool rfOutputOff,
                                          std::int32_t rfLevel);

} // namespace tervane::config
