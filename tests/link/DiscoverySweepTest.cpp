// The discovery sweep without sockets: which addresses are asked when, how many at a time,
// what each answer is taken for, and when the sweep ends.

#include "link/DiscoverySweep.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tervane::link;

namespace {

// A 25-byte status reply written out by hand: QV-324, serial 0x1234, input 3, controller 2.5.
std::vector<std::uint8_t> statusReply(char firstLetter = 'Q') {
    return {std::uint8_t(firstLetter),
            'V',
            '-',
            'N',
            'e',
            't',
            0,
            0,
            4,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            0x01,
            0x44,
            0x12,
            0x34,
            0,
            0,
            0,
            2,
            5};
}

DiscoverySweep sweepOf(int from, int to, int inFlight) {
    DiscoveryTimings t;
    t.waitMs = 500;
    t.inFlight = inFlight;
    t.lateGraceMs = 300;
    return DiscoverySweep({"127.0.0.", from, to}, t);
}

} // namespace

TEST(DiscoveryRangeCheck, AcceptsThreeOctetsAndRefusesTheRest) {
    EXPECT_EQ(normalizeDiscoveryPrefix("127.0.0."), "127.0.0.");
    EXPECT_EQ(normalizeDiscoveryPrefix("127.0.0"), "127.0.0.");
    EXPECT_EQ(normalizeDiscoveryPrefix("10.201.036."), "10.201.36.");
    for (const char* bad : {"", ".", "127.0.", "127.0.0.1", "127.0.0..", "127..0.", "127.0.256.", "127.0.-1.",
                            "127.0. 1.", "127.0.0x1.", "a.b.c.", "1277.0.0."})
        EXPECT_EQ(normalizeDiscoveryPrefix(bad), std::nullopt) << bad;

    EXPECT_EQ(checkDiscoveryRange({"127.0.0.", 0, 255}), "");
    EXPECT_EQ(checkDiscoveryRange({"127.0.0.", 7, 7}), "");
    EXPECT_NE(checkDiscoveryRange({"127.0.0.", 8, 7}), "");
    EXPECT_NE(checkDiscoveryRange({"127.0.0.", -1, 7}), "");
    EXPECT_NE(checkDiscoveryRange({"127.0.0.", 1, 256}), "");
    EXPECT_NE(checkDiscoveryRange({"127.0.", 1, 2}), "");

    EXPECT_EQ(windowDiscoveryPrefix(true, "192.168.1."), "10.201.36.");
    EXPECT_EQ(windowDiscoveryPrefix(false, "192.168.1."), "192.168.1.");
}

TEST(DiscoverySweep, KeepsAtMostTheBoundInFlightAndAsksEachAddressOnceInOrder) {
    DiscoverySweep sweep = sweepOf(1, 20, 8);
    std::vector<std::string> asked = sweep.due(0);
    ASSERT_EQ(asked.size(), 8u);
    EXPECT_EQ(asked.front(), "127.0.0.1");
    EXPECT_EQ(asked.back(), "127.0.0.8");
    EXPECT_TRUE(sweep.due(100).empty()); // all places taken

    // An answer frees one place, a failed send another; the rest wait for their Query's time.
    EXPECT_TRUE(sweep.answer("127.0.0.3", statusReply(), 120));
    sweep.sendFailed("127.0.0.5", "Permission denied");
    EXPECT_EQ(sweep.due(130), (std::vector<std::string>{"127.0.0.9", "127.0.0.10"}));
    EXPECT_TRUE(sweep.due(499).empty());
    // The first six give up at 500 and make room for six more.
    const std::vector<std::string> next = sweep.due(500);
    ASSERT_EQ(next.size(), 6u);
    EXPECT_EQ(next.front(), "127.0.0.11");
    // Only the last four remain, whatever the time.
    EXPECT_EQ(sweep.due(5000).size(), 4u);
    EXPECT_TRUE(sweep.due(9000).empty());
    EXPECT_EQ(sweep.asked(), 20u);
    EXPECT_EQ(sweep.sendFailures(), 1u);
    EXPECT_EQ(sweep.firstSendError(), "127.0.0.5: Permission denied");
}

TEST(DiscoverySweep, TellsAnswersLateAnswersAndWrongHeadsApartAndIgnoresStrays) {
    DiscoverySweep sweep = sweepOf(2, 9, 32);
    ASSERT_EQ(sweep.due(0).size(), 8u);

    EXPECT_TRUE(sweep.answer("127.0.0.7", statusReply(), 40));
    EXPECT_TRUE(sweep.answer("127.0.0.4", statusReply('X'), 60));
    EXPECT_FALSE(sweep.answer("127.0.0.7", statusReply(), 70)); // the same device again
    EXPECT_FALSE(sweep.answer("127.0.0.1", statusReply(), 70)); // outside the range
    EXPECT_FALSE(sweep.answer("127.0.1.5", statusReply(), 70)); // another network
    EXPECT_FALSE(sweep.answer("127.0.0.50", statusReply(), 70));
    EXPECT_FALSE(sweep.finished(499));
    // After the wait the rest are given up; an answer inside the grace is listed as late.
    EXPECT_FALSE(sweep.finished(500));
    const std::vector<std::uint8_t> headOnly = {'Q', 'V', '-', 'N', 'e', 't'};
    EXPECT_TRUE(sweep.answer("127.0.0.2", headOnly, 650));
    EXPECT_EQ(sweep.nextEventMs(650), 800);
    EXPECT_FALSE(sweep.finished(799));
    EXPECT_TRUE(sweep.finished(800));

    const std::vector<DiscoveredDevice> found = sweep.devices();
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].address, "127.0.0.2"); // sorted by address, not by arrival
    EXPECT_TRUE(found[0].late);
    EXPECT_TRUE(found[0].knownHead);
    EXPECT_EQ(found[0].size, 6u);
    EXPECT_EQ(found[0].reply.typeCode, 0); // a short answer reads as zeros, never past its end
    EXPECT_EQ(found[0].answerMs, 650);

    EXPECT_EQ(found[1].address, "127.0.0.4");
    EXPECT_FALSE(found[1].knownHead);
    EXPECT_FALSE(found[1].late);

    EXPECT_EQ(found[2].octet, 7);
    EXPECT_FALSE(found[2].late);
    EXPECT_EQ(found[2].reply.typeCode, 324);
    EXPECT_EQ(found[2].reply.serial, 0x1234);
    EXPECT_EQ(found[2].reply.inputMask, 4);
    EXPECT_EQ(found[2].reply.versionMinor, 5);
}

TEST(DiscoverySweep, EndsAtOnceWhenEveryoneAnsweredAndSweepsNothingForABadRange) {
    DiscoverySweep sweep = sweepOf(5, 6, 32);
    ASSERT_EQ(sweep.due(0).size(), 2u);
    sweep.answer("127.0.0.5", statusReply(), 10);
    EXPECT_FALSE(sweep.finished(10));
    sweep.answer("127.0.0.6", statusReply(), 20);
    EXPECT_TRUE(sweep.finished(20)); // nothing can come late

    DiscoverySweep bad({"127.0.0.", 9, 2});
    EXPECT_TRUE(bad.due(0).empty());
    EXPECT_TRUE(bad.finished(0));
    DiscoverySweep badPrefix({"10.201.36.101.", 1, 254});
    EXPECT_TRUE(badPrefix.due(0).empty());
}
