// Reassembly: which run of datagrams is kept, what goes into the stream and trailer bytes,
// the discarded share, the data rate and the sample time, and samples too short to use.

#include "ts/SampleReassembly.h"

#include "TsSampleBuilder.h"

#include <gtest/gtest.h>

#include <numeric>

namespace tervane::ts::test {
namespace {

// Builds the sequence counters from one value to the other, both included. A start above the end
// gives an empty list.
std::vector<int> range(int from, int to) { // inclusive
    std::vector<int> v;
    for (int s = from; s <= to; ++s) v.push_back(s);
    return v;
}
// Takes the first list by value, so joining never changes the caller's vector; the result is the
// first list followed by the second.
std::vector<int> join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One row of the run table. The name becomes the test-name suffix, so it must be unique and a
// valid identifier. Here, first is the expected index of the run's first datagram in the received
// order, and count is its length.
struct RunCase {
    const char* name;
    std::vector<int> sequences;
    std::size_t first;
    std::size_t count;
};
// gtest calls this to show a failing parameter, so a failure prints the case name rather than the
// raw struct bytes.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class LongestRun : public ::testing::TestWithParam<RunCase> {};

// In the RepeatedCounterIsAGap case, {5, 6, 6, 7, 8} splits into {5, 6} at index 0 and {6, 7, 8}
// at index 2, so the kept run starts at 2 with 3 datagrams. In CounterWrapIsNoGap, all 16 counters
// from 250 to 265 stay one run, so stepping past 255 is not a gap.
TEST_P(LongestRun, KeepsTheLongestAndOnTiesTheEarlierRun) {
    const GapFreeRun run = longestGapFreeRun(sequenceOnly(GetParam().sequences));
    EXPECT_EQ(run.first, GetParam().first);
    EXPECT_EQ(run.count, GetParam().count);
}

// The name lambda turns each case's name into the instance suffix, for example
// Sequences/LongestRun.Datagram50Lost/….
INSTANTIATE_TEST_SUITE_P(
    Sequences, LongestRun,
    ::testing::Values(RunCase{"Datagram50Lost", join(range(0, 48), range(50, 99)), 49, 50},
                      RunCase{"EqualRunsKeepTheEarlier", join(range(0, 49), range(51, 100)), 0, 50},
                      RunCase{"LongerFirstRun", join(range(10, 40), range(60, 62)), 0, 31},
                      RunCase{"CounterWrapIsNoGap", range(250, 265), 0, 16},
                      RunCase{"RepeatedCounterIsAGap", {5, 6, 6, 7, 8}, 2, 3}, RunCase{"SingleDatagram", {77}, 0, 1},
                      RunCase{"EveryDatagramAlone", {0, 2, 4, 6}, 0, 1}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The iota fill wraps every 256 bytes, so each kept byte is checked at its own position rather
// than against a constant.
TEST(SampleReassembly, KeepsPayloadsAndTrailersOfTheLongestRunOnly) {
    Bytes ts(1428 * 5);
    std::iota(ts.begin(), ts.end(), std::uint8_t(0));
    // The second argument starts the counters at 7, so datagram i carries counter 7 + i. Each
    // received datagram is 1460 bytes: 1428 of TS and a 32-byte trailer.
    Bytes received = datagrams(ts, 7);
    // Datagram 1 lost: runs {0} and {2,3,4}.
    received.erase(received.begin() + 1460, received.begin() + 2 * 1460);

    ReportTable table;
    const ReassembledSample s = reassembleSample(received, table);
    // The run {2, 3, 4} outweighs {0}, so 3 × 1428 = 4284 TS bytes are kept, and they begin at
    // original datagram 2.
    ASSERT_EQ(s.tsBytes, 3u * 1428);
    EXPECT_EQ(Bytes(s.stream.begin(), s.stream.begin() + 3 * 1428), Bytes(ts.begin() + 2 * 1428, ts.end()));
    ASSERT_EQ(s.trailers.size(), 3u * 32);
    EXPECT_EQ(s.trailers[7], 9); // counter of original datagram 2
    EXPECT_EQ(s.trailers[32 + 7], 10);
    // Behind the stream: the received bytes left there, then zeros.
    EXPECT_EQ(s.stream.size(), 3u * 1428 + kReadTail);
    // The stream vector is longer than tsBytes by kReadTail. A reader can therefore run up to
    // kReadTail bytes past the end of the TS data and still stay inside the vector.
    EXPECT_EQ(s.stream[3 * 1428], received[3 * 1428]);
    EXPECT_EQ(s.stream[3 * 1428 + 1000], received[3 * 1428 + 1000]);

    // Record 8204 holds all received bytes (4 × 1460 = 5840), including the dropped datagram.
    // Record 8205 holds only the kept TS bytes, and record 8207 holds the kept trailer bytes (3 ×
    // 32 = 96).
    EXPECT_EQ(table[8204].values[2], 4 * 1460);
    EXPECT_EQ(table[8205].values[2], 3 * 1428);
    EXPECT_EQ(table[8207].values[2], 3 * 32);
    EXPECT_EQ(table[8203].name.view(), "SMP");
    EXPECT_EQ(table[8203].values[6], 0x20E060);
    EXPECT_EQ(table[8205].text.view(), "25"); // 1 of 4 datagrams discarded
}

TEST(SampleReassembly, DiscardedShareIsWrittenWithAtMostTwoDecimals) {
    // 99 datagrams received, the longer run holds 50: 49 x 100 / 99 = 49.4949...
    ReportTable table;
    reassembleSample(sequenceOnly(join(range(0, 48), range(50, 99))), table);
    // 49.4949… has 4 as its third decimal, so two decimals give 49.49.
    EXPECT_EQ(table[8205].text.view(), "49.49");
}

TEST(SampleReassembly, DataRateAndSampleTimeFromTheTrailerTimeStamps) {
    ReportTable table;
    reassembleSample(datagrams(Bytes(100 * 1428, 0x47)), table);
    // 99 steps of 7140 ticks; half units 353,430; 141,372 bytes / 353,430 x 10^8 bit/s.
    EXPECT_EQ(table[8205].values[4], 40'000'000);
    EXPECT_EQ(table[8206].values[4], 5'000'000);
    EXPECT_EQ(table[8205].values[5], 3534 * 8);
    // The raw tick span is 99 × 7140 = 706,860.
    EXPECT_EQ(table[8206].values[5], 99 * 7140);
}

// Starting at 0xFFFF0000, the 32-bit stamps pass 2^32 after about ten steps of 7140. The same rate
// and tick span as the unwrapped case show that differences are taken across the wrap.
TEST(SampleReassembly, TimeStampWrapDoesNotChangeTheRate) {
    ReportTable table;
    reassembleSample(datagrams(Bytes(100 * 1428, 0x47), 0, {0xFFFF0000u, 7140}), table);
    EXPECT_EQ(table[8205].values[4], 40'000'000);
    EXPECT_EQ(table[8205].values[5], 3534 * 8);
    EXPECT_EQ(table[8206].values[5], 99 * 7140);
}

TEST(SampleReassembly, OneDatagramGivesNoReadableRate) {
    ReportTable table;
    // A single datagram has no second time stamp, so there is no span to divide by.
    reassembleSample(datagrams(Bytes(1428, 0x47)), table);
    EXPECT_EQ(table[8205].values[2], 1428);
    EXPECT_EQ(table[8205].values[4], 1000); // rate 0 has no digits to read back
    EXPECT_EQ(table[8206].values[4], 125);
    EXPECT_EQ(table[8205].values[5], 1);
}

class ShortSample : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ShortSample, IsNotReassembled) {
    ReportTable table;
    // A stale name is planted first, to prove that a rejected sample still clears the sample
    // record.
    table[8203].name.assign("old");
    const ReassembledSample s = reassembleSample(Bytes(GetParam(), 0x47), table);
    EXPECT_EQ(s.tsBytes, 0u);
    // The received length is recorded even when nothing is reassembled.
    EXPECT_EQ(table[8204].values[2], static_cast<std::int32_t>(GetParam()));
    EXPECT_EQ(table[8205].values[2], 0);
    EXPECT_EQ(table[8203].name.size(), 0u); // cleared, not marked as a sample
}

// Under 1,200 bytes, and also 1,200 to 1,459: no whole datagram to divide by.
INSTANTIATE_TEST_SUITE_P(Lengths, ShortSample, ::testing::Values(0u, 1199u, 1200u, 1459u));

TEST(SampleReassembly, OneWholeDatagramIsEnough) {
    ReportTable table;
    // One datagram forms a run of one with nothing discarded, so the discarded share reads "0".
    const ReassembledSample s = reassembleSample(datagrams(Bytes(1428, 0x47)), table);
    EXPECT_EQ(s.tsBytes, 1428u);
    EXPECT_EQ(table[8205].text.view(), "0");
}

TEST(RateAndShareFormats, RoundAndRejectLikeTheReportFormats) {
    // 38.0000006 Mbit/s is 38,000,000.6 bit/s and rounds up to 38,000,001. 2147.483647 is exactly
    // the int32 maximum. One unit more, or anything that rounds to 0, yields 1000 instead.
    EXPECT_EQ(bitRateFromMegabits(38.0), 38'000'000);
    EXPECT_EQ(bitRateFromMegabits(38.0000006), 38'000'001);
    EXPECT_EQ(bitRateFromMegabits(2147.483647), 2'147'483'647);
    EXPECT_EQ(bitRateFromMegabits(2147.483648), 1000);
    EXPECT_EQ(bitRateFromMegabits(0.0), 1000);
    EXPECT_EQ(bitRateFromMegabits(0.0000004), 1000);

    // Whole values drop the decimal point. 12.5 keeps one decimal, 200/3 rounds to 66.67, and
    // 0.004 rounds to "0".
    EXPECT_EQ(formatPercentage(0.0), "0");
    EXPECT_EQ(formatPercentage(50.0), "50");
    EXPECT_EQ(formatPercentage(12.5), "12.5");
    EXPECT_EQ(formatPercentage(200.0 / 3.0), "66.67");
    EXPECT_EQ(formatPercentage(0.004), "0");
}

} // namespace
} // namespace tervane::ts::test
