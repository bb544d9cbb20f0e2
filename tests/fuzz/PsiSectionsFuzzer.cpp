// PSI/SI sections from packet payloads, as the details analysis feeds them: each packet is
// a flags byte (bit 0 payload unit start, bit 1 continuity broken), a length byte and up to
// 184 payload bytes. Every section handed on is whole and within its size limit, and the
// PAT, PMT and SDT readers take any section.
#include "FuzzSupport.h"
#include "ts/PsiSections.h"

#include <algorithm>
#include <span>

using namespace tervane;

namespace {
constexpr std::size_t kPayloadMax = 184;

void readSection(std::span<const std::uint8_t> section) {
    FUZZ_CHECK(section.size() >= 3 && section.size() <= ts::kMaxSectionSize);
    FUZZ_CHECK(section.size() == 3 + (((std::size_t(section[1]) & 0x0F) << 8) | section[2]));
    bool hasCrc = false;
    (void)ts::sectionCrcOk(section, hasCrc);
    if (const auto pat = ts::parsePat(section)) FUZZ_CHECK(pat->entries.size() <= section.size() / 4);
    if (const auto pmt = ts::parsePmt(section)) {
        FUZZ_CHECK(pmt->streams.size() <= section.size() / 5);
        for (const ts::ElementaryStream& s : pmt->streams) FUZZ_CHECK(!ts::streamTypeName(s.streamType).empty());
    }
    if (const auto sdt = ts::parseSdt(section)) {
        for (const ts::ServiceEntry& s : sdt->services) {
            FUZZ_CHECK(isValidUtf8(s.serviceName));
            FUZZ_CHECK(isValidUtf8(s.providerName));
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ts::SectionAssembler assembler;
    std::size_t at = 0;
    while (at + 2 <= size) {
        const std::uint8_t flags = data[at];
        const std::size_t length = std::min<std::size_t>({data[at + 1], kPayloadMax, size - at - 2});
        const std::span<const std::uint8_t> payload(data + at + 2, length);
        (void)assembler.push(payload, (flags & 1) != 0, (flags & 2) != 0, readSection);
        at += 2 + length;
    }
    return 0;
}
