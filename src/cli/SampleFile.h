#pragma once
// Reading a saved raw sample for analyze and estimate --sample: only a regular file, only
// up to the size of the window's sample stream, checked before a byte is read.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace tervane::cli {

class CommandContext;

// The window's sample stream: no saved sample can be larger.
inline constexpr std::size_t kSampleStreamSize = 10'000'000;

struct SampleFile {
    enum class Failure { None, CannotRead, NotASample };
    Failure failure = Failure::None;
    std::string error;                    // why, when failure is not None
    std::unique_ptr<std::uint8_t[]> data; // not zeroed first: the read fills it
    std::size_t size = 0;

    std::span<const std::uint8_t> bytes() const { return {data.get(), size}; }
};

// Opens without blocking (a FIFO never stalls the command), refuses what is not a regular
// file or is larger than limitBytes, and reads the rest in one call (more only when the
// system hands it over in parts). A file that grows meanwhile is read to its checked size.
SampleFile readSampleFile(const std::string& path, std::size_t limitBytes = kSampleStreamSize);

// Reports a failed read on stderr: exit 2 for a file that is no sample, 3 when it cannot be read.
int failSampleFile(CommandContext& context, const std::string& path, const SampleFile& file);

} // namespace tervane::cli
