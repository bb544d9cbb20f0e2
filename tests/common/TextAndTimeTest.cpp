/*
 * Checks the text and date helpers. Text is converted between Windows-1252 bytes and UTF-8 in both
 * directions, and '?' replaces anything the code page cannot hold or that is broken UTF-8.
 * Calendar fields are converted to and from OLE automation dates, which count days from the epoch
 * and carry the time of day as the fraction.
 */
#include "common/OleDateTime.h"
#include "common/Windows1252.h"

#include <gtest/gtest.h>

using namespace tervane::common;

TEST(Windows1252, ConvertsBothWaysIncludingTheHighControlsBlock) {
    const std::string bytes = "\x80\xE1rv\xEDzt\x9F"; // euro, a-acute, i-acute, Y-diaeresis
    const std::string utf8 = "\xE2\x82\xAC\xC3\xA1rv\xC3\xADzt\xC5\xB8";
    EXPECT_EQ(windows1252ToUtf8(bytes), utf8);
    // Converting back gives the original bytes, so the 0x80 to 0x9F block maps both ways.
    EXPECT_EQ(utf8ToWindows1252(utf8), bytes);
}

TEST(Windows1252, UnmappableAndBrokenInputBecomesQuestionMarks) {
    EXPECT_EQ(utf8ToWindows1252("\xE2\x88\x9E"), "?"); // infinity sign is not in the page
    EXPECT_EQ(utf8ToWindows1252("a\xC3"), "a?");       // truncated sequence
    EXPECT_EQ(utf8ToWindows1252("\xFF"
                                "b"),
              "?b");
}

TEST(OleDateTime, CountsDaysFromTheEndOf1899WithTheTimeAsFraction) {
    EXPECT_DOUBLE_EQ(toOleDateTime({1899, 12, 30, 0, 0, 0}), 0.0);
    // Two days after the epoch plus noon as half a day gives 2.5.
    EXPECT_DOUBLE_EQ(toOleDateTime({1900, 1, 1, 12, 0, 0}), 2.5);
    EXPECT_DOUBLE_EQ(toOleDateTime({2026, 12, 8, 6, 0, 0}), 46364.25);
    const LocalDateTime back = fromOleDateTime(46364.25);
    EXPECT_EQ(back.year, 2026);
    EXPECT_EQ(back.month, 12);
    EXPECT_EQ(back.day, 8);
    EXPECT_EQ(back.hour, 6);
}

TEST(OleDateTime, HostileValuesGiveTheEpochInsteadOfGarbage) {
    // Overflowing and NaN inputs fall back to the epoch's year.
    EXPECT_EQ(fromOleDateTime(1e300).year, 1899);
    EXPECT_EQ(fromOleDateTime(std::numeric_limits<double>::quiet_NaN()).year, 1899);
}
