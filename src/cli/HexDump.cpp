/*
 * Turns bytes into text. toHexLine writes two lowercase hex digits per byte with no separators;
 * hexDump writes 16-byte lines of offset, hex and printable ASCII. Both use appendByte.
 */
#include "cli/HexDump.h"

namespace tervane::cli {

namespace {
constexpr char kDigits[] = "0123456789abcdef";
constexpr std::size_t kBytesPerLine = 16;

// High nibble first: 0xA7 gives "a7".
void appendByte(std::string& out, std::uint8_t b) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
}
} // namespace

std::string toHexLine(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) appendByte(out, b);
    return out;
}

std::string hexDump(std::span<const std::uint8_t> bytes) {
    std::string out;
    for (std::size_t line = 0; line < bytes.size(); line += kBytesPerLine) {
        out += "  ";
        for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(line >> shift) & 0x0F];
        out += "  ";
        std::string ascii;
        for (std::size_t i = line; i < line + kBytesPerLine; ++i) {
            if (i < bytes.size()) {
                appendByte(out, bytes[i]);
                out += ' ';
                // Only bytes 0x20..0x7E appear as themselves; every other byte shows as '.'.
                ascii += (bytes[i] >= 0x20 && bytes[i] < 0x7F) ? static_cast<char>(bytes[i]) : '.';
            } else {
                // Pads the missing bytes of a short last line, so the ASCII column lines up.
                out += "   ";
            }
        }
        out += " |" + ascii + "|\n";
    }
    return out;
}

} // namespace tervane::cli
