#pragma once
// Text fields of DVB service information (service and provider names) to UTF-8. The first
// byte selects the character table: 0x20 and above the default table (ISO/IEC 6937),
// 0x01-0x0B ISO/IEC 8859-5 to -15, 0x10 0x00 N ISO/IEC 8859-N, 0x11 two-byte UCS-2 and
// 0x15 UTF-8. Nothing is guessed: bytes a table does not define, and tables not listed
// here, come out as U+FFFD. The control codes 0x80-0x9F (emphasis, line break) are dropped,
// the line break (0x8A) becomes a space.

#include <cstdint>
#include <span>
#include <string>

namespace tervane::ts {

std::string decodeDvbText(std::span<const std::uint8_t> text);

} // namespace tervane::ts
