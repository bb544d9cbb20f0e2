/*
 * Detects the packet size and first sync offset of a sample and writes them into the report
 * table's sync records. detectPacketFormat sets the search range from the sample length, tries 188
 * and then 204 with findSync, and counts the packet-start bytes equal to kMarkedPacketByte.
 */
#include "ts/PacketFormat.h"

namespace tervane::ts {

namespace {
constexpr std::int64_t kShortSample = 1000;
constexpr std::int64_t kSmallSample = 250'000;
constexpr std::int32_t kSmallSampleMargin = 300;
constexpr std::int32_t kLargeSampleLimit = 200'000;
constexpr int kFollowingSyncs = 5;
constexpr std::uint8_t kMarkedPacketByte = 0xB8;
} // namespace

std::optional<std::int32_t> findSync(const ReassembledSample& sample, std::int32_t packetSize, std::int32_t limit) {
    const auto& s = sample.stream;
    // Reads outside the stream give 0, which is not the sync byte, so a candidate near the end
    // simply fails.
    const auto byteAt = [&s](std::int64_t at) -> std::uint8_t {
        return at >= 0 && std::size_t(at) < s.size() ? s[std::size_t(at)] : 0;
    };
    for (std::int32_t c = 0; c < limit; ++c) {
        if (byteAt(c) != kSyncByte) continue;
        bool all = true;
        // For 188-byte packets, c = 3 also checks offsets 191, 379, 567, 755 and 943.
        for (int k = 1; k <= kFollowingSyncs && all; ++k)
            all = byteAt(std::int64_t(c) + std::int64_t(k) * packetSize) == kSyncByte;
        if (all) return c;
    }
    return std::nullopt;
}

PacketFormat detectPacketFormat(const ReassembledSample& sample, ReportTable& table) {
    PacketFormat format;
    auto& sync = table[kSyncRecord];
    const auto tsBytes = static_cast<std::int64_t>(sample.tsBytes);
    if (tsBytes < kShortSample) {
        sync.label.assign("Sample is ve");
        sync.values[6] = kColourYellow;
        return format;
    }
    // A sample of 10,000 bytes is searched at offsets below 9,700; a sample of 250,000 bytes or
    // more is searched at offsets below 200,000.
    const std::int32_t limit = tsBytes < kSmallSample ? std::int32_t(tsBytes) - kSmallSampleMargin : kLargeSampleLimit;

    std::optional<std::int32_t> first = findSync(sample, kPacketSize188, limit);
    format.packetSize = kPacketSize188;
    if (!first) {
        first = findSync(sample, kPacketSize204, limit);
        // With neither size found, packetSize becomes kPacketSizeUnknown and firstSync stays 0,
        // yet the record is still marked green.
        format.packetSize = first ? kPacketSize204 : kPacketSizeUnknown;
    }
    sync.name.assign("SYN");
    sync.values[0] = format.packetSize;
    sync.values[6] = kColourGreen;
    table[kSyncExtraRecord].values[3] = 0;

    if (first) {
        format.firstSync = *first;
        std::int32_t marked = 0;
        for (std::int64_t at = format.firstSync; at < tsBytes; at += format.packetSize)
            if (sample.stream[std::size_t(at)] == kMarkedPacketByte) ++marked;
        table[kSyncExtraRecord].values[3] = marked;
    }
    sync.values[1] = format.firstSync;
    // Divides all TS bytes, not only those from the first sync on: 100,000 bytes give 531 packets
    // of 188.
    format.packetCount = static_cast<std::int32_t>(tsBytes / format.packetSize);
    sync.values[3] = format.packetCount;
    return format;
}

} // namespace tervane::ts
