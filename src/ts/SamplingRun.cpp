/*
 * Moves the receiver library's output into the sample stream through a 2,000-byte buffer, and
 * builds the status text for a receiver library that cannot be used.
 */
#include "ts/SamplingRun.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tervane::ts {

std::size_t drainSample(const ReceiveCall& receive, std::span<std::uint8_t> stream) {
    std::array<std::uint8_t, kReceiveBufferSize> buffer{};
    std::size_t position = 0;
    for (;;) {
        const std::int32_t result = receive(buffer.data(), kReceiveBufferSize, kReceiveWaitMs);
        if (result <= 0) break;
        const std::size_t received = std::min<std::size_t>(static_cast<std::size_t>(result), buffer.size());
        const std::size_t taken = std::min(received, stream.size() - position);
        std::memcpy(stream.data() + position, buffer.data(), taken);
        position += taken;
        // Whole reads are taken, so position can pass the 5,000,000 target by up to one read, for
        // example 4,999,000 + 1,460.
        if (taken < received || position >= kSampleTargetBytes) break;
    }
    return position;
}

std::string receiverProblemText(bool loaded, bool complete, const std::string& bindingProblem,
                                const std::string& libraryFileName) {
    if (loaded && complete) return {};
    if (!bindingProblem.empty()) return bindingProblem;
    return loaded ? libraryFileName + " lacks an entry point" : libraryFileName + " not found";
}

} // namespace tervane::ts
