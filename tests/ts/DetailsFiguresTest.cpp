// The per-PID table, the programmes, the PCR fit against the arrival stamps, the sample as a
// .ts file, and hostile bytes.

#include "DetailsStreamBuilder.h"

#include "support/TempDir.h"
#include "ts/DetailsReport.h"
#include "ts/PcrFit.h"
#include "ts/TsFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

namespace tervane::ts {
namespace {

using test::Bytes;
using test::StreamPlan;

// Linear search over the PID rows; it returns nullptr when the PID is absent, so callers check the
// result before using it.
const PidDetails* pidOf(const StreamDetails& d, int pid) {
    for (const PidDetails& p : d.pids)
        if (p.pid == pid) return &p;
    return nullptr;
}

TEST(DetailsFigures, PidTableProgrammesAndServices) {
    StreamPlan plan;
    // At 4 Mbit/s a packet lasts 376 us. Indices 0 to 2 hold the PAT, PMT and SDT, and index 3 the
    // first PCR, so packet 10 (3.76 ms, 10 % 10 = 0, 10 % 4 = 2) is a plain video packet. Setting
    // bit 7 of byte 3 marks only that one packet scrambled, hence the sum of 1 below.
    plan.tamper = [](std::size_t i, double, Bytes& p) {
        if (i == 10) p[3] |= 0x80; // scrambled audio? only when it is an audio packet
    };
    const auto a = test::analyse(plan);
    const StreamDetails& d = a.details;
    ASSERT_TRUE(d.transportStreamId);
    EXPECT_EQ(*d.transportStreamId, 0x0421);
    // The PID rows must partition the stream: packets add up to the total, shares to 100 %, and
    // bit rates to the stream rate within 10 bit/s.
    std::uint32_t total = 0;
    double share = 0;
    std::int64_t rate = 0;
    for (const PidDetails& p : d.pids) {
        total += p.packets;
        share += p.sharePercent;
        rate += p.bitRate;
    }
    EXPECT_EQ(total, d.packets);
    EXPECT_NEAR(share, 100.0, 1e-9);
    EXPECT_NEAR(double(rate), d.bitRate, 10.0);
    const PidDetails* nulls = pidOf(d, 0x1FFF);
    ASSERT_TRUE(nulls);
    EXPECT_EQ(nulls->description, "Null packets");
    // A PID's rate is its packet share of the 4 Mbit/s that the datagram stamps carry.
    EXPECT_NEAR(static_cast<double>(nulls->bitRate),
                4e6 * static_cast<double>(nulls->packets) / static_cast<double>(d.packets), 1.0);
    const PidDetails* video = pidOf(d, test::kTestVideoPid);
    ASSERT_TRUE(video);
    EXPECT_TRUE(video->carriesPcr);
    EXPECT_EQ(video->description, "H.264 video, programme 1");
    EXPECT_EQ(pidOf(d, test::kTestPmtPid)->description, "PMT, programme 1");
    std::uint32_t scrambled = 0;
    for (const PidDetails& p : d.pids) scrambled += p.scrambled;
    EXPECT_EQ(scrambled, 1u);

    ASSERT_EQ(d.programs.size(), 1u);
    EXPECT_TRUE(d.programs[0].pmtFound);
    EXPECT_EQ(d.programs[0].pcrPid, test::kTestVideoPid);
    ASSERT_EQ(d.programs[0].streams.size(), 2u);
    EXPECT_EQ(d.programs[0].streams[1].streamType, 0x03);
    ASSERT_EQ(d.services.size(), 1u);
    EXPECT_EQ(d.services[0].serviceName, "One");
    EXPECT_EQ(d.services[0].providerName, "Test");

    const auto lines = detailsReportLines(d);
    // Report lines hold a label and a value separated by a tab.
    EXPECT_NE(std::find(lines.begin(), lines.end(), " Service 1\t\"One\", provider \"Test\""), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), " 1.1 TS sync loss\tOK"), lines.end());
}

TEST(PcrFit, FindsAKnownOffsetAndJitterAgainstTheStamps) {
    StreamPlan plan;
    // The builder writes each PCR as (t(1 + ppm x 1e-6) + jitter + 10 s) x 27 MHz, so a 40 ppm
    // clock shows up as a 40 ppm slope against the arrival stamps.
    plan.pcrPpm = 40.0;
    plan.pcrJitterUs = 20.0; // every other PCR 20 us late: 10 us either side of the line
    const auto a = test::analyse(plan);
    ASSERT_EQ(a.details.pcr.size(), 1u);
    const PcrAccuracy& p = a.details.pcr[0];
    ASSERT_TRUE(p.determinable);
    EXPECT_EQ(p.pid, test::kTestVideoPid);
    EXPECT_NEAR(p.offsetPpm, 40.0, 3.0); // 20 us of jitter over a second tilts the line a little
    EXPECT_NEAR(p.maxDeviationUs, 10.0, 1.0);
    // 0.04 us is one tick of the 25 MHz datagram stamps.
    EXPECT_NEAR(p.resolutionUs, 0.04, 1e-9);
    // With a PCR every 30 ms over a one-second stream, the span exceeds 900 ms.
    EXPECT_GT(p.spanMs, 900.0);

    // The same plan is reused with a slow clock and no jitter, so every point lies on the line.
    plan.pcrPpm = -25.0;
    plan.pcrJitterUs = 0;
    const auto b = test::analyse(plan);
    EXPECT_NEAR(b.details.pcr[0].offsetPpm, -25.0, 0.5);
    EXPECT_LT(b.details.pcr[0].maxDeviationUs, 0.5);
}

// Each sample is an arrival time in seconds, a 27 MHz PCR value and a restart flag. 810,000 ticks
// per 30 ms is exactly 27 MHz, so the fitted offset is zero.
TEST(PcrFit, FitsTheLongestContinuousStretchAndWrapsAt33Bits) {
    std::vector<PcrSample> s;
    const std::uint64_t nearWrap = kPcrWrap - 27'000'000 / 10; // wraps 100 ms in
    // 2,700,000 / 810,000 = 3.33, so after the modulo samples 0 to 3 lie below the wrap and
    // samples 4 to 9 lie above it; the fit has to unwrap them to keep all 10 in one stretch.
    for (int k = 0; k < 10; ++k) s.push_back({k * 0.03, (nearWrap + std::uint64_t(k) * 810'000) % kPcrWrap, false});
    s.push_back({0.31, 5, true}); // announced restart: a new, shorter stretch
    for (int k = 1; k < 4; ++k) s.push_back({0.31 + k * 0.03, 5 + std::uint64_t(k) * 810'000, false});
    const PcrAccuracy p = fitPcr(0x31, s, 40e-9);
    ASSERT_TRUE(p.determinable);
    // 10 is the stretch before the restart, longer than the 4 samples after it.
    EXPECT_EQ(p.pcrCount, 10u);
    EXPECT_NEAR(p.offsetPpm, 0.0, 1e-3);
    EXPECT_FALSE(fitPcr(0x31, {s[0], s[1]}, 40e-9).determinable);
}

TEST(TsFile, SavesWholePacketsFromTheFirstSyncAndRefusesASampleWithout) {
    // Two junk bytes, then 20 packets: the file holds the 20 packets only.
    Bytes ts = {0x00, 0x01};
    for (int i = 0; i < 20; ++i) {
        const Bytes p = test::tsPacket(0x1FFF, 0);
        ts.insert(ts.end(), p.begin(), p.end());
    }
    const auto a = test::analyseDatagrams(test::toDatagrams(ts, 4e6));
    ASSERT_EQ(a.report.format.firstSync, 2);
    testsupport::TempDir dir;
    const std::string path = dir.path() + "/sample.ts";
    ASSERT_TRUE(writeSampleAsTs(path, a.report.sample, a.report.format).ok);
    std::ifstream in(path, std::ios::binary);
    const Bytes written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 3 datagrams hold 4,284 bytes: 22 whole packets from offset 2 (the padding looks like packets too).
    ASSERT_EQ(written.size() % 188, 0u);
    // Only the first 20 packets are compared; what follows them is the null padding of the last
    // datagram.
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 188 * 20), Bytes(ts.begin() + 2, ts.end()));

    // 5,000 bytes of 0x11 hold no sync byte, so there is no packet format, and writing is refused
    // without leaving a file.
    const auto noise = test::analyseDatagrams(test::toDatagrams(Bytes(5000, 0x11), 4e6));
    const auto refused = writeSampleAsTs(dir.path() + "/none.ts", noise.report.sample, noise.report.format);
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.error.empty());
    EXPECT_FALSE(std::ifstream(dir.path() + "/none.ts").good());
    EXPECT_FALSE(writeSampleAsTs(dir.path() + "/no/such/folder.ts", a.report.sample, a.report.format).ok);
}

TEST(DetailsFigures, HostileBytesGiveAReportAndNeverReadOutside) {
    // The fixed seed makes every run see the same random bytes.
    std::mt19937 random(1234);
    for (int round = 0; round < 40; ++round) {
        // Sync bytes in place, everything else random: random PIDs, lengths and pointers.
        Bytes ts(188 * 200);
        for (auto& b : ts) b = std::uint8_t(random());
        for (std::size_t at = 0; at < ts.size(); at += 188) {
            ts[at] = 0x47;
            // Clearing the low five bits of byte 1 leaves the PID equal to byte 2 (0..255), so
            // PIDs 0 and 1 turn up in about one packet in 128.
            if (round % 2 == 0) ts[at + 1] &= 0xE0; // PID 0 and 1 above: tables everywhere
        }
        const auto a = test::analyseDatagrams(test::toDatagrams(ts, 4e6));
        EXPECT_EQ(a.details.health.size(), 10u);
        EXPECT_FALSE(detailsReportLines(a.details).empty());
    }
    // A PAT naming a thousand programmes over several sections, all on distinct PMT PIDs.
    Bytes ts;
    for (int section = 0; section < 5; ++section) {
        std::vector<std::pair<int, int>> programs;
        // Section s carries programmes 200s+1 to 200s+200 on PIDs from 0x20+200s upward, so the
        // PMT PIDs run from 0x20 to 0x407 with no repeats.
        for (int k = 0; k < 200; ++k) programs.push_back({section * 200 + k + 1, 0x20 + section * 200 + k});
        Bytes pat = test::patSection(1, programs);
        Bytes packetised = {0x00};
        packetised.insert(packetised.end(), pat.begin(), pat.end());
        // The pointer byte plus the 812-byte section makes 813 bytes, which fill five packets of
        // 184. Starting cc at section x 5 keeps continuity unbroken across sections, and only each
        // section's first packet gets the payload-start flag.
        for (std::size_t at = 0, cc = std::size_t(section) * 5; at < packetised.size(); at += 184, ++cc) {
            Bytes p = test::tsPacket(0, int(cc), at == 0);
            // The last packet takes the 77 remaining bytes; the rest of its body stays 0xFF.
            std::copy_n(packetised.begin() + std::ptrdiff_t(at), std::min<std::size_t>(184, packetised.size() - at),
                        p.begin() + 4);
            ts.insert(ts.end(), p.begin(), p.end());
        }
    }
    const auto many = test::analyseDatagrams(test::toDatagrams(ts, 4e6));
    EXPECT_EQ(many.details.programs.size(), 1000u);
    // This stream holds only PAT packets; no packet appears on any of the named PMT PIDs.
    EXPECT_EQ(test::indicatorOf(many.details, "1.5").state, IndicatorState::NotDeterminable);
}

} // namespace
} // namespace tervane::ts
