/*
 * Cuts the reassembled sample to whole packets from the first sync byte and hands them to an
 * atomic file write.
 */
#include "ts/TsFile.h"

#include <algorithm>

namespace tervane::ts {

std::span<const std::uint8_t> sampleTsBytes(const ReassembledSample& sample, const PacketFormat& format) {
    if (format.packetSize != kPacketSize188 && format.packetSize != kPacketSize204) return {};
    const std::size_t size = static_cast<std::size_t>(format.packetSize);
    const std::size_t end = std::min(sample.tsBytes, sample.stream.size());
    const std::size_t first = static_cast<std::size_t>(std::max(0, format.firstSync));
    if (first >= end) return {};
    // Bytes after the last whole packet are dropped. 4,855,200 bytes with sync at 3 and 188-byte
    // packets give 25,825 packets, which is 4,855,100 bytes.
    const std::size_t packets = (end - first) / size;
    return std::span<const std::uint8_t>(sample.stream.data() + first, packets * size);
}

common::WriteResult writeSampleAsTs(const std::string& path, const ReassembledSample& sample,
                                    const PacketFormat& format) {
    const auto bytes = sampleTsBytes(sample, format);
    if (bytes.empty()) return {false, "the sample holds no transport-stream packets"};
    return common::writeFileAtomically(path, bytes);
}

} // namespace tervane::ts
