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
    std::span<const std::uint8_t> answer;            // the whole datagram; a short one is zero-filled
    int module = 1;                                  // current module 1..4
    const settings::SettingsSet* working = nullptr;  // memory 0 is decoded on top of its values
    bool dbmUnit = false;                            // SpeedButton22 down
    std::int32_t symbolRateBoxTag = 0;               // ComboBox4 tag before the decode
};

ReadbackResult DecodeReadback(const ReadbackInputs& inputs);

} // namespace tervane::config
