#pragma once
// Whole-file writes that never leave a half-written file behind: the bytes go to a
// temporary file in the same folder, which then replaces the target by rename.

#include <cstdint>
#include <span>
#include <string>

namespace tervane::common {

struct WriteResult {
    bool ok = false;
    std::string error; // why it failed, for a message to the user; empty on success
};

WriteResult writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

} // namespace tervane::common
