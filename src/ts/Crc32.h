#pragma once
// The CRC-32 that closes every long PSI/SI section (polynomial 0x04C11DB7, MSB first, no
// reflection, initial value all ones, no final XOR). A whole section including its CRC
// yields 0.

#include <cstdint>
#include <span>

namespace tervane::ts {

std::uint32_t mpegCrc32(std::span<const std::uint8_t> bytes);

} // namespace tervane::ts
