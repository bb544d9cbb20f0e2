// The details analysis of streams written by ffmpeg, against what ffprobe reports for them
// (the values are in tests/ts/data/README.md's files, taken once and written down here).

#include "DetailsStreamBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace tervane::ts {
namespace {

// Reads a file from the directory that TERVANE_TS_TEST_DATA names; a missing file gives an empty
// vector, which the size check in the test then rejects.
test::Bytes readData(const std::string& name) {
    std::ifstream in(std::string(TERVANE_TS_TEST_DATA) + "/" + name, std::ios::binary);
    return test::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One row per file holds the figures ffprobe gave for it, with streams listed in PMT order.
struct Expected {
    const char* file;
    int tsId;
    int program;
    int pmtPid;
    int pcrPid;
    std::vector<std::pair<int, int>> streams; // stream type, PID
    const char* provider;
    const char* service;
};

class FfmpegCrossCheck : public ::testing::TestWithParam<Expected> {};

TEST_P(FfmpegCrossCheck, ProgrammesPidsStreamTypesAndServicesAgreeWithFfprobe) {
    const Expected& e = GetParam();
    const test::Bytes ts = readData(e.file);
    ASSERT_GT(ts.size(), 188u * 100) << e.file;
    // The 1 Mbit/s only sets the datagram stamps; none of the checks here depend on the rate.
    const auto a = test::analyseDatagrams(test::toDatagrams(ts, 1'000'000));
    const StreamDetails& d = a.details;

    ASSERT_TRUE(d.transportStreamId);
    EXPECT_EQ(*d.transportStreamId, e.tsId);
    ASSERT_EQ(d.programs.size(), 1u);
    const ProgramDetails& p = d.programs[0];
    EXPECT_EQ(p.programNumber, e.program);
    EXPECT_EQ(p.pmtPid, e.pmtPid);
    EXPECT_TRUE(p.pmtFound);
    EXPECT_EQ(p.pcrPid, e.pcrPid);
    ASSERT_EQ(p.streams.size(), e.streams.size());
    // Each stream must match in type and PID at the same index, so the order of streams matters.
    for (std::size_t i = 0; i < e.streams.size(); ++i) {
        EXPECT_EQ(p.streams[i].streamType, e.streams[i].first);
        EXPECT_EQ(p.streams[i].pid, e.streams[i].second);
    }
    ASSERT_EQ(d.services.size(), 1u);
    // The service id is expected to equal the programme number.
    EXPECT_EQ(d.services[0].serviceId, e.program);
    EXPECT_EQ(d.services[0].providerName, e.provider);
    EXPECT_EQ(d.services[0].serviceName, e.service);

    // A clean muxer's output: every elementary PID is seen, the PCR PID carries PCR, and
    // neither continuity nor CRC errors are found.
    for (const auto& [type, pid] : e.streams) {
        bool seen = false;
        for (const PidDetails& row : d.pids)
            if (row.pid == pid) {
                seen = true;
                EXPECT_EQ(row.continuityErrors, 0u) << pid;
                if (pid == e.pcrPid) {
                    EXPECT_TRUE(row.carriesPcr);
                }
            }
        EXPECT_TRUE(seen) << pid;
    }
    EXPECT_EQ(test::indicatorOf(d, "2.2").state, IndicatorState::Ok);
    EXPECT_EQ(test::indicatorOf(d, "1.4").state, IndicatorState::Ok);
}

// In the second file, one H.264 stream's PID also carries the PCR, and the PMT sits on PID 0x1000.
INSTANTIATE_TEST_SUITE_P(
    Streams, FfmpegCrossCheck,
    ::testing::Values(Expected{"ffmpeg-mpeg2-mp2.ts",
                               0x0123,
                               7,
                               0x200,
                               0x300,
                               {{0x02, 0x300}, {0x03, 0x301}},
                               "Tervane Tests",
                               "Probe One"},
                      Expected{"ffmpeg-h264.ts", 5, 42, 0x1000, 0x100, {{0x1B, 0x100}}, "FFmpeg", "Zwei"}));

} // namespace
} // namespace tervane::ts
