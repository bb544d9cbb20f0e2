/*
 * SectionAssembler keeps the bytes of the section in progress in m_buffer, and m_active says
 * whether pushed bytes belong to one. push follows the pointer field and hands each finished
 * section to the callback through emitComplete, which may emit several per packet. Each parser
 * takes one finished section and checks the table id. Through longBody it checks the syntax
 * indicator and an exact length match. It then reads the fixed fields and loops over entries,
 * stopping where an entry would run past the body.
 */
#include "ts/PsiSections.h"

#include "ts/Crc32.h"
#include "ts/DvbText.h"

#include <cstdio>

namespace tervane::ts {

namespace {

constexpr std::size_t kSectionHeader = 3;
constexpr std::size_t kLongHeader = 8; // up to and including last_section_number
constexpr std::size_t kCrcSize = 4;
constexpr std::uint8_t kStuffing = 0xFF;
constexpr std::uint8_t kServiceDescriptor = 0x48;

std::size_t sectionTotal(std::span<const std::uint8_t> s) {
    // section_length is the low 12 bits of bytes 1-2 and counts the bytes after byte 2, so a
    // length of 17 gives a 20-byte section.
    return kSectionHeader + (((std::size_t(s[1]) & 0x0F) << 8) | s[2]);
}
std::uint16_t u16(std::span<const std::uint8_t> s, std::size_t at) {
    return static_cast<std::uint16_t>((s[at] << 8) | s[at + 1]);
}
std::uint16_t pid13(std::span<const std::uint8_t> s, std::size_t at) { return u16(s, at) & 0x1FFF; }
std::size_t length12(std::span<const std::uint8_t> s, std::size_t at) { return u16(s, at) & 0x0FFF; }

// The body of a long section: from behind last_section_number up to the CRC. Empty optional
// when the section is too short or not of the long form.
std::optional<std::span<const std::uint8_t>> longBody(std::span<const std::uint8_t> section) {
    // Requires the syntax indicator and at least 8 header bytes plus the CRC. The length must
    // match the span exactly, so a span with extra bytes is rejected.
    if (section.size() < kLongHeader + kCrcSize || (section[1] & 0x80) == 0) return std::nullopt;
    if (sectionTotal(section) != section.size()) return std::nullopt;
    // For a PAT of two programs, 20 bytes minus 8 header and 4 CRC bytes leave an 8-byte body, two
    // 4-byte entries.
    return section.subspan(kLongHeader, section.size() - kLongHeader - kCrcSize);
}

} // namespace

bool SectionAssembler::emitComplete(const SectionHandler& onSection) {
    while (m_active && m_buffer.size() >= 1) {
        if (m_buffer[0] == kStuffing) { // the rest of the packet is stuffing
            m_buffer.clear();
            m_active = false;
            return true;
        }
        // Too few bytes to read the length: wait for the next packet with the section still
        // active.
        if (m_buffer.size() < kSectionHeader) return true;
        const std::size_t total = sectionTotal(m_buffer);
        // A 12-bit length can reach 4098 total bytes. Totals above 4096 count as malformed, and
        // the section is dropped.
        if (total > kMaxSectionSize) {
            m_buffer.clear();
            m_active = false;
            return false;
        }
        if (m_buffer.size() < total) return true;
        onSection(std::span<const std::uint8_t>(m_buffer.data(), total));
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(total));
        // Bytes left after a section may start another one in the same packet, so the loop
        // continues with them.
        if (m_buffer.empty()) m_active = false;
    }
    return true;
}

bool SectionAssembler::push(std::span<const std::uint8_t> payload, bool payloadUnitStart, bool continuityBroken,
                            const SectionHandler& onSection) {
    if (continuityBroken) {
        m_buffer.clear();
        m_active = false;
    }
    if (!payloadUnitStart) {
        // Without a seen start these bytes cannot be placed, so they are dropped.
        if (!m_active) return true;
        m_buffer.insert(m_buffer.end(), payload.begin(), payload.end());
        return emitComplete(onSection);
    }
    // A start packet must carry at least the pointer byte.
    if (payload.empty()) return false;
    const std::size_t pointer = payload[0];
    const std::span<const std::uint8_t> rest = payload.subspan(1);
    // With pointer 0, the new section begins right after the pointer byte. A pointer beyond the
    // bytes behind it also drops the section in progress.
    if (pointer > rest.size()) {
        m_buffer.clear();
        m_active = false;
        return false;
    }
    bool ok = true;
    if (m_active) { // the bytes before the pointer end the section in progress
        m_buffer.insert(m_buffer.end(), rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(pointer));
        ok = emitComplete(onSection);
    }
    // Whatever of the old section is still incomplete is replaced here by the new section's bytes.
    m_buffer.assign(rest.begin() + static_cast<std::ptrdiff_t>(pointer), rest.end());
    m_active = !m_buffer.empty();
    // Both emits run, so a malformed end of the old section does not stop the new one from being
    // read.
    return emitComplete(onSection) && ok;
}

bool sectionCrcOk(std::span<const std::uint8_t> section, bool& hasCrc) {
    hasCrc = section.size() >= kSectionHeader + kCrcSize && (section[1] & 0x80) != 0;
    // The CRC is run over the whole section, including its stored CRC, and 0 counts as a match.
    return hasCrc && mpegCrc32(section) == 0;
}

std::optional<PatSection> parsePat(std::span<const std::uint8_t> section) {
    if (section.empty() || section[0] != kTableIdPat) return std::nullopt;
    const auto body = longBody(section);
    if (!body) return std::nullopt;
    PatSection pat;
    pat.transportStreamId = u16(section, 3);
    // Leftover bytes fewer than a full 4-byte entry are ignored.
    for (std::size_t at = 0; at + 4 <= body->size(); at += 4)
        pat.entries.push_back({u16(*body, at), pid13(*body, at + 2)});
    return pat;
}

std::optional<PmtSection> parsePmt(std::span<const std::uint8_t> section) {
    if (section.empty() || section[0] != kTableIdPmt) return std::nullopt;
    const auto body = longBody(section);
    if (!body || body->size() < 4) return std::nullopt;
    PmtSection pmt;
    pmt.programNumber = u16(section, 3);
    pmt.pcrPid = pid13(*body, 0);
    // Skips the PCR PID, program_info_length and the program descriptors.
    std::size_t at = 4 + length12(*body, 2);
    while (at + 5 <= body->size()) {
        pmt.streams.push_back({(*body)[at], pid13(*body, at + 1)});
        // Each entry holds stream type, PID and a 12-bit ES info length whose descriptors are
        // skipped. A length reaching past the end ends the loop.
        at += 5 + length12(*body, at + 3);
    }
    return pmt;
}

std::optional<SdtSection> parseSdt(std::span<const std::uint8_t> section) {
    if (section.empty() || section[0] != kTableIdSdtActual) return std::nullopt;
    const auto body = longBody(section);
    if (!body || body->size() < 3) return std::nullopt;
    SdtSection sdt;
    sdt.transportStreamId = u16(section, 3);
    sdt.originalNetworkId = u16(*body, 0);
    // Services start after original_network_id and one further byte.
    std::size_t at = 3;
    while (at + 5 <= body->size()) {
        ServiceEntry service;
        service.serviceId = u16(*body, at);
        // The descriptor loop is clamped to the body, and a descriptor running past it ends the
        // loop.
        const std::size_t loopEnd = std::min(body->size(), at + 5 + length12(*body, at + 3));
        std::size_t d = at + 5;
        while (d + 2 <= loopEnd) {
            const std::uint8_t tag = (*body)[d];
            const std::size_t length = (*body)[d + 1];
            const std::size_t end = d + 2 + length;
            if (end > loopEnd) break;
            if (tag == kServiceDescriptor && length >= 3) {
                const auto descriptor = body->subspan(d + 2, length);
                service.serviceType = descriptor[0];
                const std::size_t providerLength = descriptor[1];
                // Ensures the service-name length byte lies inside the descriptor. A 3-byte
                // descriptor with both lengths 0 yields empty names.
                if (2 + providerLength < descriptor.size()) {
                    service.providerName = decodeDvbText(descriptor.subspan(2, providerLength));
                    const std::size_t nameLength = descriptor[2 + providerLength];
                    const std::size_t nameAt = 3 + providerLength;
                    if (nameAt + nameLength <= descriptor.size())
                        service.serviceName = decodeDvbText(descriptor.subspan(nameAt, nameLength));
                }
            }
            d = end;
        }
        // A service without a service descriptor is still listed, with type 0 and empty names. A
        // second service descriptor overwrites the first.
        sdt.services.push_back(std::move(service));
        at = at + 5 + length12(*body, at + 3);
    }
    return sdt;
}

std::string streamTypeName(std::uint8_t streamType) {
    switch (streamType) {
    case 0x01: return "MPEG-1 video";
    case 0x02: return "MPEG-2 video";
    case 0x03: return "MPEG-1 audio";
    case 0x04: return "MPEG-2 audio";
    case 0x05: return "private sections";
    case 0x06: return "PES private data";
    case 0x0F: return "AAC audio";
    case 0x11: return "AAC LATM audio";
    case 0x1B: return "H.264 video";
    case 0x24: return "HEVC video";
    case 0x81: return "AC-3 audio";
    default: break;
    }
    // 16 bytes hold the longest result, "type 0xFF", plus its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "type 0x%02X", streamType);
    return text;
}

} // namespace tervane::ts
