#pragma once
// Finds the packet size of the reassembled stream (188 or 204 bytes) and the first sync byte:
// a 0x47 followed by five more 0x47 one packet apart.

#include "ts/ReportTable.h"
#include "ts/SampleReassembly.h"

#include <cstdint>
#include <optional>

namespace tervane::ts {

inline constexpr std::uint8_t kSyncByte = 0x47;
inline constexpr std::int32_t kPacketSize188 = 188;
inline constexpr std::int32_t kPacketSize204 = 204;
inline constexpr std::int32_t kPacketSizeUnknown = 256;

struct PacketFormat {
    std::int32_t packetSize = 0; // 0 when the sample was too short to look
    std::int32_t firstSync = 0;
    std::int32_t packetCount = 0;
};

// Offset of the first sync byte for packets of packetSize, searching offsets below limit.
std::optional<std::int32_t> findSync(const ReassembledSample& sample, std::int32_t packetSize, std::int32_t limit);

// Fills records 8205 and 8206; a sample under 1,000 TS bytes is only marked short (yellow).
PacketFormat detectPacketFormat(const ReassembledSample& sample, ReportTable& table);

} // namespace tervane::ts
