#pragma once
// An RF frequency as the settings keep it: whole MHz in the high 16 bits, 1000 + kHz below.

#include <cstdint>

namespace tervane::testsupport {

constexpr std::int32_t rf(std::int32_t mhz, std::int32_t khz) { return mhz * 65536 + 1000 + khz; }

} // namespace tervane::testsupport
