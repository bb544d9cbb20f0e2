/*
 * Copies each packet of one PID from the reassembled stream into a work buffer, one after another.
 * It then searches the copies for the first error-free packet that starts a payload, optionally of
 * a given table id. It writes counts, a colour, that packet's position and six packet dumps into
 * the report table. packetByte reads the copies by packet index, which is also how callers reach
 * bytes after collect(). Only the first 32,000 buffer bytes are zeroed per call, and the buffer
 * never shrinks, so bytes beyond that may remain from an earlier call.
 */
#include "ts/PidCollector.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace tervane::ts {

namespace {
constexpr std::size_t kClearedWorkBytes = 32'000;
constexpr std::int64_t kEndMargin = 64;
// The transport-error bit stays in the mask, so an erroneous packet never matches.
constexpr int kPidMask = 0x9FFF;
constexpr std::uint8_t kStartMask = 0xC0;
// Under kStartMask this means the transport error bit is clear and payload unit start is set.
constexpr std::uint8_t kPayloadStartNoError = 0x40;
constexpr std::int32_t kTableIdOffset = 5; // behind a zero pointer field
constexpr std::size_t kDumpMaxBytes = 204;
} // namespace

std::uint8_t PidCollector::packetByte(std::int32_t packetSize, std::int32_t index, std::int32_t offset) const {
    // Computed in 64 bits so a large index times the packet size cannot overflow; negative or
    // out-of-buffer positions read as 0.
    const std::int64_t at = std::int64_t(index) * packetSize + offset;
    return at >= 0 && std::size_t(at) < m_work.size() ? m_work[std::size_t(at)] : 0;
}

PidResult PidCollector::collect(const ReassembledSample& sample, std::int32_t packetSize, std::int32_t firstSync,
                                std::int32_t pid, std::int32_t tableFilter, std::string_view name, std::size_t record,
                                ReportTable& table) {
    PidResult result;
    if (m_work.size() < kClearedWorkBytes) m_work.resize(kClearedWorkBytes);
    // Room for every packet at once: growing never moves the bytes already collected.
    m_work.reserve(std::max(m_work.size(), sample.tsBytes));
    std::fill(m_work.begin(), m_work.begin() + kClearedWorkBytes, 0);

    std::size_t collected = 0;
    if (packetSize > 0) {
        const auto size = std::size_t(packetSize);
        // A packet starting within the last 64 bytes of tsBytes is not examined.
        const std::int64_t end = std::int64_t(sample.tsBytes) - kEndMargin;
        for (std::int64_t o = firstSync; o <= end; o += packetSize) {
            const auto at = std::size_t(o);
            if (at + size > sample.stream.size()) break; // never past what the stream holds
            const int header = sample.stream[at + 1] * 256 + sample.stream[at + 2];
            if ((header & kPidMask) != pid) continue;
            // Bytes past the end read as 0, like the zeros a larger step would add.
            if (m_work.size() < collected + size) m_work.resize(collected + size);
            std::memcpy(m_work.data() + collected, sample.stream.data() + at, size);
            collected += size;
        }
        result.packetCount = static_cast<std::int32_t>(collected / size);
    }
    result.bytesCollected = static_cast<std::int32_t>(collected);

    for (std::int32_t j = 0; j < result.packetCount; ++j) {
        const bool start = (packetByte(packetSize, j, 1) & kStartMask) == kPayloadStartNoError;
        // Byte 5 is the table id only when the pointer field is zero and there is no adaptation
        // field; otherwise the filter compares whatever byte lies there.
        if (start && (tableFilter == kNoTableFilter || packetByte(packetSize, j, kTableIdOffset) == tableFilter)) {
            result.payloadStartFound = true;
            result.payloadStartIndex = j;
            break;
        }
    }

    auto& head = table[record];
    head.name.assign(name);
    head.values[3] = result.packetCount;
    head.values[6] = result.payloadStartFound ? kColourPayloadStartFound : kColourPayloadStartMissing;
    head.label.assign("Pload Start");
    auto& detail = table[record + 1];
    // Stored 1-based; 0 when no start was found.
    detail.values[3] = result.payloadStartFound ? result.payloadStartIndex + 1 : 0;
    detail.values[4] = result.payloadStartFound ? 1 : 0;
    detail.values[5] = result.bytesCollected;

    // At most 204 bytes, the capacity of packetDump. A negative packetSize gives an empty dump.
    const std::size_t dumpBytes = std::min<std::size_t>(std::size_t(std::max(packetSize, 0)), kDumpMaxBytes);
    std::string dump(dumpBytes, '\0');
    for (std::size_t k = 0; k < kPidRecordSpan; ++k) {
        // When no start was found the index stays 0, so the six dumps show collected packets 0 to
        // 5. A dump past the collected packets shows zeros, or bytes left from an earlier call.
        const auto index = static_cast<std::int32_t>(result.payloadStartIndex + std::int32_t(k));
        for (std::size_t b = 0; b < dumpBytes; ++b) dump[b] = char(packetByte(packetSize, index, std::int32_t(b)));
        table[record + k].packetDump.assign(dump);
    }
    return result;
}

} // namespace tervane::ts
