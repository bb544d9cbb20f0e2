/*
 * Checks how the text of QAM_ch.ini becomes a ChannelTable: per-table channel names and packed
 * frequency words, and the controller and stream ports. parseChannelTable handles text in memory,
 * and readChannelTable handles a file, falling back to defaults when it cannot be read. Packing
 * and integer parsing are also tested on their own. Names and frequencies are indexed [table -
 * 1][channel], with channels 1 to 99.
 */
#include "settings/ChannelTable.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempDir.h"

using namespace tervane::settings;

namespace {
// This is what packChannelFrequencyKHz(500000) gives: 500 full MHz in the high half and 0 + 1000
// in the low part. Every missing or unparsable frequency gets this word.
constexpr std::int32_t kDefaultWord = 500 * 65536 + 1000;
}

TEST(ChannelTable, NamesArePaddedCutOrDefaulted) {
    const ChannelTable t = parseChannelTable("[Channel Table_1 (kHz)]\n"
                                             "Ch1_name=S21\n"
                                             "Ch2_name=ABCDEFG\n"
                                             "Ch3_name=\n"
                                             "Ch4_name=Kan\xC3\xA4le\n" // UTF-8: one character, one byte
                                             "Ch6_name=\" S2\"\n"       // quotes keep the leading blank
                                             "[Channel Table_4 (kHz)]\n"
                                             "Ch99_name=E67\n");
    // Names are padded with blanks or cut to five characters.
    EXPECT_EQ(t.names[0][1], "S21  ");
    EXPECT_EQ(t.names[0][2], "ABCDE");
    EXPECT_EQ(t.names[0][3], "     ");
    // "Kanäle" becomes one byte per character, the ä as 0xE4, and is then cut to five: "Kanäl".
    EXPECT_EQ(t.names[0][4], "Kan\xE4l");
    // Channel 5 has no key, so it gets the placeholder "Ch ? ".
    EXPECT_EQ(t.names[0][5], "Ch ? ");
    EXPECT_EQ(t.names[0][6], " S2  ");
    EXPECT_EQ(t.names[3][99], "E67  ");
    EXPECT_EQ(t.names[1][1], "Ch ? ");
    // Index 0 is unused and holds an empty name.
    EXPECT_EQ(t.names[0][0], "");
}

TEST(ChannelTable, FrequenciesArePackedPerTable) {
    const ChannelTable t = parseChannelTable("[Channel Table_2 (kHz)]\n"
                                             "Ch5_freq=306250\n"
                                             "Ch6_freq=306000\n"
                                             "Ch7_freq=abc\n"
                                             "Ch8_freq=474000 kHz\n"
                                             "[channel table_3 (KHZ)]\n" // names compare without case
                                             "CH1_FREQ=842000\n"
                                             "[Channel Table1 (kHz)]\n" // the generator's section is not read
                                             "Ch1_freq=50000\n");
    // 306250 kHz packs as 306 * 65536 + (250 + 1000).
    EXPECT_EQ(t.frequencies[1][5], 306 * 65536 + 1250);
    EXPECT_EQ(t.frequencies[1][6], 306 * 65536 + 1000);
    EXPECT_EQ(t.frequencies[1][7], kDefaultWord);
    // Only the leading number is read, so the trailing " kHz" is ignored.
    EXPECT_EQ(t.frequencies[1][8], 474 * 65536 + 1000);
    EXPECT_EQ(t.frequencies[2][1], 842 * 65536 + 1000);
    EXPECT_EQ(t.frequencies[0][1], kDefaultWord);
    // Tables without a section fill every channel with the default word.
    EXPECT_EQ(t.frequencies[3][99], kDefaultWord);
}

TEST(ChannelTable, PackingTruncatesTowardsZeroAndNeverOverflows) {
    // 999 kHz has 0 whole thousands, so it packs as 999 + 1000 in the low part.
    EXPECT_EQ(packChannelFrequencyKHz(999), 0 * 65536 + 999 + 1000);
    // Division truncates towards zero: -1500 gives -1 thousand and a remainder of -500, and the
    // remainder still gets +1000.
    EXPECT_EQ(packChannelFrequencyKHz(-1500), -1 * 65536 - 500 + 1000);
    // 2147483 * 65536 + 647 + 1000 taken modulo 2^32, as a 32-bit device word
    EXPECT_EQ(packChannelFrequencyKHz(2147483647), static_cast<std::int32_t>(0xC49B066Fu));
}

struct IntegerCase {
    const char* text;
    std::optional<std::int32_t> value;
};

void PrintTo(const IntegerCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ProfileInteger : public ::testing::TestWithParam<IntegerCase> {};

// Leading blanks and one sign are allowed. Reading stops at the first non-digit, and values are
// clamped to the int32 range. With no digit right after the optional sign the result is nullopt.
TEST_P(ProfileInteger, TakesTheLeadingDecimalNumber) {
    EXPECT_EQ(parseProfileInteger(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Texts, ProfileInteger,
                         ::testing::Values(IntegerCase{"42", 42}, IntegerCase{"  7", 7}, IntegerCase{"+5", 5},
                                           IntegerCase{"-12", -12}, IntegerCase{"12abc", 12}, IntegerCase{"0x10", 0},
                                           IntegerCase{"abc", std::nullopt}, IntegerCase{"", std::nullopt},
                                           IntegerCase{"-", std::nullopt}, IntegerCase{"- 3", std::nullopt},
                                           IntegerCase{"99999999999", 2147483647},
                                           IntegerCase{"-99999999999", -2147483647 - 1}));

struct PortCase {
    const char* line; // the whole line under [Communication], or "" for no key
    std::int32_t controllerPort;
};

void PrintTo(const PortCase& c, std::ostream* os) { *os << '"' << c.line << '"'; }

class Ports : public ::testing::TestWithParam<PortCase> {};

TEST_P(Ports, AnythingButAPortFallsBackToTheDefault) {
    // Section and key names match without case, and portTS fills streamPort.
    const ChannelTable t = parseChannelTable(std::string("[communication]\nportTS=6000\n") + GetParam().line + "\n");
    EXPECT_EQ(t.controllerPort, GetParam().controllerPort);
    EXPECT_EQ(t.streamPort, 6000);
}

// Only values from 1 to 65535 are taken; 0, negative, too large or non-numeric values give 56788.
INSTANTIATE_TEST_SUITE_P(Values, Ports,
                         ::testing::Values(PortCase{"portCOM=50000", 50000}, PortCase{"", 56788},
                                           PortCase{"portCOM=0", 56788}, PortCase{"portCOM=70000", 56788},
                                           PortCase{"portCOM=abc", 56788}, PortCase{"portCOM=-1", 56788},
                                           PortCase{"portCOM=1", 1}, PortCase{"PORTcom=65535", 65535}));

TEST(ChannelTable, MissingOrUnusableFileGivesAllDefaults) {
    tervane::testsupport::TempDir dir;
    // A folder with the file's name cannot be read as a file, so it must give the same defaults as
    // an absent file.
    std::filesystem::create_directory(dir.file("QAM_ch.ini")); // a folder, not a file
    for (const std::string& path : {dir.file("absent.ini"), dir.file("QAM_ch.ini")}) {
        const ChannelTable t = readChannelTable(path);
        EXPECT_EQ(t.controllerPort, 56788);
        EXPECT_EQ(t.streamPort, 56789);
        for (int n = 1; n <= 99; ++n) {
            EXPECT_EQ(t.names[2][n], "Ch ? ");
            EXPECT_EQ(t.frequencies[2][n], kDefaultWord);
        }
    }
}

TEST(ChannelTable, ReadsTheFile) {
    tervane::testsupport::TempDir dir;
    // The UTF-8 byte-order mark and CR LF line ends must not hide the first section or the values.
    tervane::testsupport::writeText(dir.file("QAM_ch.ini"),
                                    "\xEF\xBB\xBF[Channel Table_1 (kHz)]\r\nCh53_name=E21\r\nCh53_freq=474000\r\n"
                                    "[Communication]\r\nportCOM=4000\r\n");
    const ChannelTable t = readChannelTable(dir.file("QAM_ch.ini"));
    EXPECT_EQ(t.names[0][53], "E21  ");
    EXPECT_EQ(t.frequencies[0][53], 474 * 65536 + 1000);
    EXPECT_EQ(t.controllerPort, 4000);
}
