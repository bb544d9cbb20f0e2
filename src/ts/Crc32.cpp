/*
 * Computes the MPEG-2 CRC-32 one byte at a time from a 256-entry table built at compile time; each
 * entry is one byte pushed through eight MSB-first polynomial steps.
 */
#include "ts/Crc32.h"

#include <array>

namespace tervane::ts {

namespace {
constexpr std::uint32_t kPolynomial = 0x04C11DB7;

constexpr std::array<std::uint32_t, 256> makeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t crc = i << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ kPolynomial : crc << 1;
        table[i] = crc;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kTable = makeTable();
} // namespace

std::uint32_t mpegCrc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    // The top byte of the CRC, XORed with the input byte, selects the entry; empty input returns
    // 0xFFFFFFFF.
    for (const std::uint8_t b : bytes) crc = (crc << 8) ^ kTable[((crc >> 24) ^ b) & 0xFF];
    return crc;
}

} // namespace tervane::ts
