// Service and provider names of the SDT to UTF-8: any bytes, any character table, give
// well-formed UTF-8 without the control codes that only shape a display.
#include "FuzzSupport.h"
#include "ts/DvbText.h"

#include <span>

using namespace tervane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = ts::decodeDvbText(std::span(data, size));
    FUZZ_CHECK(isValidUtf8(text));
    for (const char c : text) FUZZ_CHECK(static_cast<std::uint8_t>(c) >= 0x20);
    // One character in gives at most one U+FFFD (three bytes) or four bytes of UTF-8 out.
    FUZZ_CHECK(text.size() <= 4 * size);
    return 0;
}
