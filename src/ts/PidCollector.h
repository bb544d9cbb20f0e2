#pragma once
// Collects the packets of one PID from the reassembled stream and finds the first one that
// starts a payload (optionally of one table). Keeps its work buffer between PIDs of one
// analysis, as the packet dumps of a later PID may show bytes of an earlier one.

#include "ts/ReportTable.h"
#include "ts/SampleReassembly.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace tervane::ts {

inline constexpr std::int32_t kPatPid = 0;
inline constexpr std::int32_t kNullPid = 8191;
inline constexpr std::int32_t kNoTableFilter = -1;
inline constexpr std::int32_t kPatTableId = 0;

struct [[nodiscard]] PidResult {
    bool payloadStartFound = false;
    std::int32_t packetCount = 0;
    std::int32_t bytesCollected = 0;
    std::int32_t payloadStartIndex = 0; // 0-based among the collected packets
};

class PidCollector {
public:
    // Fills records record .. record+5 and returns what was found. packetSize 0 finds nothing.
    PidResult collect(const ReassembledSample& sample, std::int32_t packetSize, std::int32_t firstSync,
                      std::int32_t pid, std::int32_t tableFilter, std::string_view name, std::size_t record,
                      ReportTable& table);

    // Byte `offset` of collected packet `index` of the last collect(); 0 outside the buffer.
    std::uint8_t packetByte(std::int32_t packetSize, std::int32_t index, std::int32_t offset) const;

private:
    std::vector<std::uint8_t> m_work;
};

} // namespace tervane::ts
