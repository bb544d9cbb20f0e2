#pragma once
// PSI/SI sections carried in transport-stream packets: the reassembly of sections from packet
// payloads (pointer field, sections spread over packets, several sections in one packet,
// stuffing) and the reading of the PAT, a PMT and the SDT. Every read is bounds-checked: a
// pointer field or a section length past the end drops the section, never reads beyond it.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tervane::ts {

inline constexpr std::uint8_t kTableIdPat = 0x00;
inline constexpr std::uint8_t kTableIdPmt = 0x02;
inline constexpr std::uint8_t kTableIdSdtActual = 0x42;
inline constexpr std::uint16_t kSdtPid = 0x0011;
inline constexpr std::size_t kMaxSectionSize = 4096; // 3 header bytes + a 12-bit length

class SectionAssembler {
public:
    using SectionHandler = std::function<void(std::span<const std::uint8_t> section)>;

    // payload: the packet's bytes behind the header and adaptation field. continuityBroken
    // drops a section in progress (a packet of it was lost). Returns false when the packet's
    // bytes were malformed (pointer field or section length beyond what can exist).
    bool push(std::span<const std::uint8_t> payload, bool payloadUnitStart, bool continuityBroken,
              const SectionHandler& onSection);

private:
    bool emitComplete(const SectionHandler& onSection);
    std::vector<std::uint8_t> m_buffer;
    bool m_active = false;
};

// True when the section's syntax indicator is set (it ends in a CRC-32) and that CRC is right;
// `hasCrc` tells whether there was a CRC to check.
bool sectionCrcOk(std::span<const std::uint8_t> section, bool& hasCrc);

struct PatEntry {
    std::uint16_t programNumber = 0; // 0: the network PID
    std::uint16_t pid = 0;
};
struct PatSection {
    std::uint16_t transportStreamId = 0;
    std::vector<PatEntry> entries;
};
std::optional<PatSection> parsePat(std::span<const std::uint8_t> section);

struct ElementaryStream {
    std::uint8_t streamType = 0;
    std::uint16_t pid = 0;
};
struct PmtSection {
    std::uint16_t programNumber = 0;
    std::uint16_t pcrPid = 0;
    std::vector<ElementaryStream> streams;
};
std::optional<PmtSection> parsePmt(std::span<const std::uint8_t> section);

struct ServiceEntry {
    std::uint16_t serviceId = 0;
    std::uint8_t serviceType = 0;
    std::string providerName; // UTF-8
    std::string serviceName;  // UTF-8
};
struct SdtSection {
    std::uint16_t transportStreamId = 0;
    std::uint16_t originalNetworkId = 0;
    std::vector<ServiceEntry> services;
};
std::optional<SdtSection> parseSdt(std::span<const std::uint8_t> section);

// A short English name of an ISO/IEC 13818-1 stream type ("H.264 video"), "type 0xNN" else.
std::string streamTypeName(std::uint8_t streamType);

} // namespace tervane::ts
