#pragma once
// Whole-file writes that never leave a half-written file behind: the bytes go to a
// temporary file in the same folder, which then replaces the target by rename.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <sys/types.h>

namespace tervane::common {

struct [[nodiscard]] WriteResult {
    bool ok = false;
    std::string error; // why it failed, for a message to the user; empty on success
};

// Replaces the file at path with bytes. A symlink is written through: its final target is
// replaced, the link stays. The file keeps its permission bits (a new file gets 0644). The
// data and then the folder are flushed, so after success the new file survives a crash.
// A file with more than one hard link is rewritten in place, so every name keeps seeing it:
// the whole new content is first written and flushed beside it, so a full disk fails before
// the old content is touched.
WriteResult writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

// The write(2) the function above uses. Tests replace it to make writes fail as a full disk
// would, also when they run as root; production code never touches it.
using WriteFunction = ssize_t (*)(int fd, const void* data, std::size_t size);
class ScopedWriteFunctionForTesting {
public:
    explicit ScopedWriteFunctionForTesting(WriteFunction replacement);
    ~ScopedWriteFunctionForTesting();
    ScopedWriteFunctionForTesting(const ScopedWriteFunctionForTesting&) = delete;
    ScopedWriteFunctionForTesting& operator=(const ScopedWriteFunctionForTesting&) = delete;

private:
    WriteFunction m_previous;
};

} // namespace tervane::common
