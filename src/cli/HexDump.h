#pragma once
// Byte strings as text: one lowercase line for scripts, and an offset/hex/ASCII dump for --trace.

#include <cstdint>
#include <span>
#include <string>

namespace tervane::cli {

std::string toHexLine(std::span<const std::uint8_t> bytes);

// 16 bytes per line: "  0000  51 56 2d ...  |QV-...|".
std::string hexDump(std::span<const std::uint8_t> bytes);

} // namespace tervane::cli
