// Sections from packet payloads, their CRC, the PAT/PMT/SDT readers and DVB text decoding.

#include "DetailsStreamBuilder.h"

#include "ts/Crc32.h"
#include "ts/DvbText.h"
#include "ts/PsiSections.h"

#include <gtest/gtest.h>

#include <string>

namespace tervane::ts {
namespace {

using test::Bytes;

std::string text(const Bytes& b) { return decodeDvbText(b); }

TEST(Crc32, MatchesTheMpegCheckValueAndClosesASection) {
    const Bytes digits = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(mpegCrc32(digits), 0x0376E6E7u);
    // A PAT written out by hand (TS id 1, programme 1 on PID 0x100) with its known CRC.
    const Bytes pat = {0x00, 0xB0, 0x0D, 0x00, 0x01, 0xC1, 0x00, 0x00, 0x00, 0x01, 0xE1, 0x00, 0xE8, 0xF9, 0x5E, 0x7D};
    bool hasCrc = false;
    EXPECT_EQ(mpegCrc32(pat), 0u);
    EXPECT_TRUE(sectionCrcOk(pat, hasCrc));
    Bytes broken = pat;
    broken[9] ^= 0x01;
    EXPECT_FALSE(sectionCrcOk(broken, hasCrc));
    EXPECT_TRUE(hasCrc);
}

struct Collected {
    std::vector<Bytes> sections;
    SectionAssembler::SectionHandler handler() {
        return [this](std::span<const std::uint8_t> s) { sections.emplace_back(s.begin(), s.end()); };
    }
};

TEST(SectionAssembler, JoinsSectionsAcrossPacketsAndSplitsSeveralInOnePacket) {
    // A 300-byte private section spread over two payloads.
    Bytes long1 = {0x80, 0x71, 0x29};
    long1.resize(300, 0x55);
    Bytes first = {0x00};
    first.insert(first.end(), long1.begin(), long1.begin() + 183);
    Bytes second(long1.begin() + 183, long1.end());
    // ... whose tail is followed by a 5-byte section and stuffing in the next start packet.
    Bytes third = {std::uint8_t(second.size())};
    third.insert(third.end(), second.begin(), second.end());
    third.insert(third.end(), {0x70, 0x70, 0x02, 0xAA, 0xBB});
    third.resize(184, 0xFF);

    Collected c;
    SectionAssembler a;
    EXPECT_TRUE(a.push(first, true, false, c.handler()));
    EXPECT_TRUE(c.sections.empty());
    EXPECT_TRUE(a.push(third, true, false, c.handler()));
    ASSERT_EQ(c.sections.size(), 2u);
    EXPECT_EQ(c.sections[0], long1);
    EXPECT_EQ(c.sections[1], (Bytes{0x70, 0x70, 0x02, 0xAA, 0xBB}));
}

TEST(SectionAssembler, DropsWhatCannotBeWholeAndNeverReadsPastThePayload) {
    Collected c;
    SectionAssembler a;
    // Pointer field beyond the payload.
    EXPECT_FALSE(a.push(Bytes{0xB7, 0x00, 0xB0, 0x0D}, true, false, c.handler()));
    // Section length beyond any section: dropped.
    EXPECT_FALSE(a.push(Bytes{0x00, 0x02, 0xBF, 0xFF, 0x00}, true, false, c.handler()));
    // A start, then a lost packet: the continuation is not glued onto it.
    Bytes start = {0x00, 0x80, 0x70, 0xC8};
    start.resize(184, 0x11);
    EXPECT_TRUE(a.push(start, true, false, c.handler()));
    EXPECT_TRUE(a.push(Bytes(184, 0x22), false, true, c.handler()));
    EXPECT_TRUE(a.push(Bytes(184, 0x22), false, false, c.handler()));
    // An empty start payload.
    EXPECT_FALSE(a.push(Bytes{}, true, false, c.handler()));
    EXPECT_TRUE(c.sections.empty());
}

TEST(Tables, PmtAndSdtAreReadFromHandBuiltSections) {
    const auto pmt = parsePmt(test::pmtSection(7, 0x1FF, {{0x1B, 0x200}, {0x0F, 0x201}}));
    ASSERT_TRUE(pmt);
    EXPECT_EQ(pmt->programNumber, 7);
    EXPECT_EQ(pmt->pcrPid, 0x1FF);
    ASSERT_EQ(pmt->streams.size(), 2u);
    EXPECT_EQ(pmt->streams[1].streamType, 0x0F);
    EXPECT_EQ(pmt->streams[1].pid, 0x201);

    // Provider in the default table with a diacritic ("Sz" e-acute "p"), name in ISO 8859-2.
    const auto sdt = parseSdt(test::sdtSection(3, 0x0102, {'S', 'z', 0xC2, 'e', 'p'}, {0x10, 0x00, 0x02, 'T', 0xF5}));
    ASSERT_TRUE(sdt);
    ASSERT_EQ(sdt->services.size(), 1u);
    EXPECT_EQ(sdt->services[0].serviceId, 0x0102);
    EXPECT_EQ(sdt->services[0].providerName, "Sz\xC3\xA9p");
    EXPECT_EQ(sdt->services[0].serviceName, "T\xC5\x91");

    // A descriptor loop longer than the section stops the loop, not the reader.
    Bytes bad = test::sdtSection(3, 1, {'A'}, {'B'});
    bad[15] = 0xFF;
    EXPECT_NO_FATAL_FAILURE(parseSdt(bad));
    EXPECT_FALSE(parsePmt(Bytes{0x02, 0xB0, 0x40, 0x00}));
}

TEST(DvbText, DecodesTheTablesInUseAndNothingIsGuessed) {
    EXPECT_EQ(text({'A', 0x86, 'B', 0x87, 0x8A, 'C'}), "AB C"); // controls
    EXPECT_EQ(text({0x01, 0xB0, 0xE1}), "\xD0\x90\xD1\x81");    // 8859-5 Cyrillic
    EXPECT_EQ(text({0x05, 0xDD}), "\xC4\xB0");                  // 8859-9 dotted I
    EXPECT_EQ(text({0x10, 0x00, 0x01, 0xE9}), "\xC3\xA9");      // 8859-1
    EXPECT_EQ(text({0x11, 0x04, 0x10, 0x00, 0x41}), "\xD0\x90"
                                                    "A");              // UCS-2
    EXPECT_EQ(text({0x15, 0xC3, 0xA9, 0xC3}), "\xC3\xA9\xEF\xBF\xBD"); // declared UTF-8, cut short
    // UTF-8 bytes without the table byte are read in the default table, not as UTF-8.
    EXPECT_NE(text({0xC3, 0xA9}), "\xC3\xA9");
    EXPECT_EQ(text({0x13, 'x'}), "\xEF\xBF\xBD"); // a table not in use here
    EXPECT_EQ(text({0x10, 0x00}), "\xEF\xBF\xBD");
    EXPECT_EQ(text({}), "");
}

} // namespace
} // namespace tervane::ts
