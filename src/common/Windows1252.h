#pragma once
// Text in the settings store and the configuration image is one byte per character in
// Windows-1252. The core keeps such texts as byte strings; these helpers convert to and
// from UTF-8 at the edges (windows, command line).

#include <string>
#include <string_view>

namespace tervane::common {

// Windows-1252 bytes to UTF-8. The five undefined bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// map to the C1 control of the same value, as Windows does.
std::string windows1252ToUtf8(std::string_view bytes);

// UTF-8 to Windows-1252 bytes; characters outside the code page and malformed UTF-8 become '?'.
std::string utf8ToWindows1252(std::string_view utf8);

} // namespace tervane::common
