#pragma once
// Byte vectors written out by hand in tests: a text as its bytes, and pieces joined in order.

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace tervane::testsupport {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ascii(std::string_view text) { return Bytes(text.begin(), text.end()); }

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

} // namespace tervane::testsupport
