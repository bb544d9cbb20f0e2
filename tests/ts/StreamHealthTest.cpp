// The first- and second-priority health indicators: each on a healthy stream and with its
// fault injected into a hand-built one.

#include "DetailsStreamBuilder.h"

#include <gtest/gtest.h>

namespace tervane::ts {
namespace {

using test::Bytes;
using test::StreamPlan;

// The PID is 13 bits: the low 5 bits of byte 1, then byte 2.
bool isPid(const Bytes& p, int pid) { return ((p[1] & 0x1F) << 8 | p[2]) == pid; }
// Swapping in a null packet removes the PID from that slot, while the packet count and timing of
// the stream stay as they were.
void makeNull(Bytes& p) { p = test::tsPacket(0x1FFF, 0); }

// Each call builds and analyses a whole stream, so every indicator checked this way costs a full
// analysis.
HealthIndicator indicatorWith(const StreamPlan& plan, const std::string& id) {
    return test::indicatorOf(test::analyse(plan).details, id);
}

// The indicator id is streamed into each message, so a failure shows which indicator broke.
void expectError(const HealthIndicator& h, std::uint32_t count, std::uint32_t firstPacket) {
    EXPECT_EQ(h.state, IndicatorState::Error) << h.id;
    EXPECT_EQ(h.count, count) << h.id;
    EXPECT_EQ(h.firstPacket, firstPacket) << h.id;
}

TEST(StreamHealth, AHealthyStreamIsOkOnEveryIndicator) {
    const auto a = test::analyse(StreamPlan{});
    ASSERT_TRUE(a.details.analysed);
    EXPECT_NEAR(a.details.coveredMs, 1000.0, 3.0); // whole datagrams: 501,228 bytes
    // Ten indicators are always reported, even when all of them are Ok.
    ASSERT_EQ(a.details.health.size(), 10u);
    for (const HealthIndicator& h : a.details.health) EXPECT_EQ(h.state, IndicatorState::Ok) << h.id << " " << h.name;
}

// Packets 500, 1000 and 1001 get a wrong sync byte. Only 1000 and 1001 are in a row, so sync loss
// counts once, at 1001. The sync byte error counts all three, first at 500.
TEST(StreamHealth, SyncLossNeedsTwoWrongSyncBytesInARowAndSyncByteErrorCountsEach) {
    StreamPlan plan;
    plan.tamper = [](std::size_t i, double, Bytes& p) {
        if (i == 500 || i == 1000 || i == 1001) p[0] = 0x48;
    };
    const auto a = test::analyse(plan);
    expectError(test::indicatorOf(a.details, "1.1"), 1, 1001);
    expectError(test::indicatorOf(a.details, "1.2"), 3, 500);
    // In sync again at packet 1002: its packets are counted.
    EXPECT_EQ(a.details.packets + 3, a.report.sample.tsBytes / 188);
}

// Blanking PID 0 between 0.15 s and 0.75 s leaves about 0.6 s without a PAT. The error is placed
// on the first PAT packet after the gap, which firstAfter records.
TEST(StreamHealth, PatErrorOnAGapOverHalfASecondOrAnotherTableOnPidZero) {
    StreamPlan gap;
    std::size_t firstAfter = 0;
    gap.tamper = [&](std::size_t i, double t, Bytes& p) {
        if (!isPid(p, 0)) return;
        if (t > 0.15 && t < 0.75) makeNull(p);
        else if (t >= 0.75 && firstAfter == 0) firstAfter = i;
    };
    const auto h = indicatorWith(gap, "1.3");
    expectError(h, 1, std::uint32_t(firstAfter));

    StreamPlan wrongTable;
    // A PMT section put on PID 0 at packet 0 counts as a PAT error at that very packet.
    wrongTable.tamper = [](std::size_t i, double, Bytes& p) {
        if (i == 0) p = test::sectionPacket(0, 0, test::pmtSection(1, 0x101, {}));
    };
    expectError(indicatorWith(wrongTable, "1.3"), 1, 0);
}

// The first audio packet after index 1000 is blanked. The continuity error appears on a later
// audio packet, and it counts only against the audio PID.
TEST(StreamHealth, ContinityCountsAsAReceiverDoes) {
    std::size_t dropped = 0;
    StreamPlan lost; // one audio packet missing
    lost.tamper = [&](std::size_t i, double, Bytes& p) {
        if (isPid(p, test::kTestAudioPid) && i > 1000 && dropped == 0) {
            dropped = i;
            makeNull(p);
        }
    };
    const auto a = test::analyse(lost);
    const auto& h = test::indicatorOf(a.details, "1.4");
    EXPECT_EQ(h.state, IndicatorState::Error);
    EXPECT_EQ(h.count, 1u);
    EXPECT_GT(h.firstPacket, dropped);
    for (const PidDetails& p : a.details.pids) EXPECT_EQ(p.continuityErrors, p.pid == test::kTestAudioPid ? 1u : 0u);

    // Appends copies of the video packet at index 801, so it occurs times times in a row. One
    // repeat is allowed. A second repeat is an error on packet 803, its third appearance.
    auto repeated = [](int times) {
        StreamPlan plan;
        plan.tamper = [times](std::size_t i, double, Bytes& p) {
            if (i == 801 && isPid(p, test::kTestVideoPid)) {
                const Bytes one = p;
                for (int k = 1; k < times; ++k) p.insert(p.end(), one.begin(), one.end());
            }
        };
        return indicatorWith(plan, "1.4");
    };
    EXPECT_EQ(repeated(2).state, IndicatorState::Ok);
    expectError(repeated(3), 1, 803);

    // From packet 900 on, every video counter is shifted by 5. At 900 the discontinuity indicator
    // is set: in the existing adaptation field, or in a new one-byte field that overwrites two
    // payload bytes and keeps the packet at 188 bytes.
    StreamPlan flagged; // a counter jump the discontinuity indicator announces
    flagged.tamper = [](std::size_t i, double, Bytes& p) {
        if (i < 900 || !isPid(p, test::kTestVideoPid)) return;
        p[3] = std::uint8_t((p[3] & 0xF0) | ((p[3] + 5) & 0x0F)); // the counter goes on from here
        if (i != 900) return;
        if (p[3] & 0x20) {
            p[5] |= 0x80;
        } else {
            p[3] |= 0x20;
            p[4] = 1;
            p[5] = 0x80;
        }
    };
    EXPECT_EQ(indicatorWith(flagged, "1.4").state, IndicatorState::Ok);
    // Packets without payload do not advance the counter.
    StreamPlan adaptationOnly;
    // An adaptation-only packet with the payload bit clear and a 183-byte field. Its counter is
    // ignored, so the next payload packet finds the counter off by one step.
    adaptationOnly.tamper = [](std::size_t i, double, Bytes& p) {
        if (i == 900 && isPid(p, test::kTestVideoPid)) {
            p[3] = std::uint8_t(0x20 | ((p[3] + 9) & 0x0F));
            p[4] = 183;
            p[5] = 0x00;
        }
    };
    const auto b = test::analyse(adaptationOnly);
    EXPECT_EQ(test::indicatorOf(b.details, "1.4").count, 1u); // the gap it leaves behind
}

// Blanking the PMT PID between 0.15 s and 0.75 s opens a gap of about 0.6 s.
TEST(StreamHealth, PmtErrorOnAGapOverHalfASecond) {
    StreamPlan plan;
    plan.tamper = [](std::size_t, double t, Bytes& p) {
        if (isPid(p, test::kTestPmtPid) && t > 0.15 && t < 0.75) makeNull(p);
    };
    const auto h = indicatorWith(plan, "1.5");
    EXPECT_EQ(h.state, IndicatorState::Error);
    EXPECT_EQ(h.count, 1u);
}

TEST(StreamHealth, PidErrorWhenAPidThePmtNamesIsMissing) {
    StreamPlan plan;
    // With audio off, the PMT still names the audio PID, but that PID never appears. The error is
    // reported at the last analysed packet.
    plan.audio = false;
    const auto a = test::analyse(plan);
    const auto& h = test::indicatorOf(a.details, "1.6");
    EXPECT_EQ(h.state, IndicatorState::Error);
    EXPECT_EQ(h.count, 1u);
    EXPECT_EQ(h.firstPacket, a.details.packets - 1);
}

TEST(StreamHealth, TransportErrorCountsFlaggedPackets) {
    StreamPlan plan;
    // Setting the top bit of byte 1 marks a transport error, and each marked packet counts.
    plan.tamper = [](std::size_t i, double, Bytes& p) {
        if (i == 700 || i == 1300) p[1] |= 0x80;
    };
    expectError(indicatorWith(plan, "2.1"), 2, 700);
}

TEST(StreamHealth, CrcErrorOnACorruptSection) {
    StreamPlan plan;
    std::size_t hit = 0;
    // The first packet on PID 0x11 (the DVB SDT PID) after 0.5 s has one bit flipped in byte 20.
    // That spoils the section CRC, and the error lands on that packet.
    plan.tamper = [&](std::size_t i, double t, Bytes& p) {
        if (isPid(p, 0x11) && t > 0.5 && hit == 0) {
            hit = i;
            p[20] ^= 0x40;
        }
    };
    const auto h = indicatorWith(plan, "2.2");
    expectError(h, 1, std::uint32_t(hit));
}

TEST(StreamHealth, PcrRepetitionErrorOverFortyMilliseconds) {
    StreamPlan plan;
    // A PCR every 50 ms exceeds the 40 ms limit. The default one-second stream carries 20 PCRs, so
    // all 19 intervals fail.
    plan.pcrEvery = 0.05;
    const auto a = test::analyse(plan);
    const auto& h = test::indicatorOf(a.details, "2.3a");
    EXPECT_EQ(h.state, IndicatorState::Error);
    EXPECT_EQ(h.count, 19u); // 20 PCRs, every interval too long
    for (const PidDetails& p : a.details.pids)
        if (p.pid == test::kTestVideoPid) {
            EXPECT_NEAR(*p.maxPcrIntervalMs, 50.0, 2.0); // a table packet may delay it
        }
}

TEST(StreamHealth, PcrDiscontinuityIndicatorErrorUnlessTheJumpIsAnnounced) {
    StreamPlan plan;
    // A 1 s PCR jump at 0.5 s is an error unless the discontinuity flag announces it. A backwards
    // jump stays an error.
    plan.pcrJumpAt = 0.5;
    plan.pcrJumpSeconds = 1.0;
    const auto h = indicatorWith(plan, "2.3b");
    EXPECT_EQ(h.state, IndicatorState::Error);
    EXPECT_EQ(h.count, 1u);
    plan.pcrJumpFlagged = true;
    EXPECT_EQ(indicatorWith(plan, "2.3b").state, IndicatorState::Ok);
    plan.pcrJumpSeconds = -0.5; // backwards is never continuous
    plan.pcrJumpFlagged = false;
    EXPECT_EQ(indicatorWith(plan, "2.3b").state, IndicatorState::Error);
}

TEST(StreamHealth, WhatASampleCannotShowIsNotDeterminable) {
    // 0.3 s with no PAT and a single PCR cannot span the periods these indicators need, so they
    // are NotDeterminable. Continuity needs no period, so it stays Ok.
    StreamPlan shortWithoutPat;
    shortWithoutPat.seconds = 0.3;
    shortWithoutPat.pcrEvery = 1.0; // a single PCR
    shortWithoutPat.tamper = [](std::size_t, double, Bytes& p) {
        if (isPid(p, 0)) makeNull(p);
    };
    const auto a = test::analyse(shortWithoutPat);
    for (const char* id : {"1.3", "1.5", "1.6", "2.3a", "2.3b"})
        EXPECT_EQ(test::indicatorOf(a.details, id).state, IndicatorState::NotDeterminable) << id;
    EXPECT_EQ(test::indicatorOf(a.details, "1.4").state, IndicatorState::Ok);

    // No packet format at all: no indicator can be judged.
    const auto noise = test::analyseDatagrams(test::toDatagrams(Bytes(20 * 1428, 0x11), 4e6));
    EXPECT_FALSE(noise.details.analysed);
    ASSERT_EQ(noise.details.health.size(), 10u);
    for (const HealthIndicator& h : noise.details.health) EXPECT_EQ(h.state, IndicatorState::NotDeterminable);
}

} // namespace
} // namespace tervane::ts
