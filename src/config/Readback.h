#pragma once
// Decoding of the device's answer to Read Data: the 1000-byte image from byte 32 of the
// datagram, of which the current module's block is decoded.

#include "config/ReadbackResult.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace tervane::config {

inline constexpr std::size_t kReadbackHeaderSize = 32;
inline constexpr std::size_t kReadbackAnswerSize = 1032;

struct ReadbackInputs {
    std::span<const std::uint8_t> answer;           // the whole datagram; a short one is zero-filled
    int module = 1;                                 // current module 1..4
    const settings::SettingsSet* working = nullptr; // memory 0 is decoded on top of its values
    bool dbmUnit = false;                           // the level is shown in dBm
    std::int32_t measuredSymbolRate = 0;            // kS/s, as it stood before the decode
};

ReadbackResult DecodeReadback(const ReadbackInputs& inputs);

// The decoder's conversions of single block fields, also used to compare blocks.
// Symbol-rate word to kS/s, rounded so that a written rate reads back unchanged.
std::int32_t symbolRateOfWord(std::uint32_t word);
// NCO frequency in Hz from the stuffing-divider bytes 85..98 of a 250-byte block.
std::int64_t ncoFromStuffing(std::span<const std::uint8_t> block);

} // namespace tervane::config
