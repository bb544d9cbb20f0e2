// The whole analysis and its report: PAT and TS identifier, the PAT table filter, packets
// with the transport-error bit, null packets and free space, and the short-sample report.

#include "ts/SampleAnalysis.h"

#include "TsSampleBuilder.h"

#include <gtest/gtest.h>

namespace tervane::ts::test {
namespace {

const SampleDateTime kWhen{"01/02/2024", "12:00:00"};

TEST(SampleAnalysis, ReportOfA188StreamWithPatAndNullPackets) {
    // 760 packets, 100 datagrams: the stream holds 142,800 bytes, 759 whole packets.
    Bytes ts;
    for (int j = 0; j < 760; ++j) {
        if (j == 1) append(ts, packet(0, false, 0x11)); // PAT continuation, no start
        else if (j == 3) append(ts, patPacket(0x1234));
        else if (j == 500) append(ts, patPacket(0x0BAD));
        else if (j == 7) {
            Bytes broken = patPacket(0x0666);
            broken[1] |= 0x80; // transport-error bit: never counted
            append(ts, broken);
        } else if (j % 10 == 9) append(ts, nullPacket());
        else append(ts, packet(0x100, false, 0x22));
    }
    ts.resize(100 * 1428); // the last packet is cut after its header
    ReportTable table;
    const SampleAnalysis a = analyzeSample(datagrams(ts), table, kWhen);

    const std::vector<std::string> expected{" Sample Size \t142800 Byte",  " Sample Time \t28 ms",
                                            " Sample Date: \t01/02/2024",  " Sample Time: \t12:00:00",
                                            " Packet Format \t188 Byte/P", " Data Rate \t40000000 Bit/s",
                                            " Number of Packets\t759",     " Number of PATs \t3",
                                            " TS Identifier \t4660",       " ",
                                            " Null Packets \t76 pcs",      " Free Space \t10 %"};
    EXPECT_EQ(a.reportLines, expected);
    EXPECT_EQ(a.sampleDateText, "Sample Date: \t01/02/2024 12:00:00");
    EXPECT_EQ(a.packetFormatText, "Packet Format \t188 Byte/Packet");
    EXPECT_EQ(a.bitRateText, "Data Rate \t40000000 Bit/s");
    EXPECT_EQ(a.byteRateText, "Data Rate\t  5000000 Byte/s");
    EXPECT_EQ(a.statusText, "Input ASI Signal analyzed.");

    EXPECT_EQ(table[8210].name.view(), "PAT");
    EXPECT_EQ(table[8210].values[3], 3);
    EXPECT_EQ(table[8210].values[6], 0x40F0F0);
    EXPECT_EQ(table[8210].label.view(), "Pload Start");
    EXPECT_EQ(table[8211].values[3], 2); // second collected PAT packet, 1-based
    EXPECT_EQ(table[8211].values[4], 1);
    EXPECT_EQ(table[8211].values[5], 3 * 188);
    // Dumps: the payload-start packet, the next PAT packet, then the cleared work area.
    const Bytes pat = patPacket(0x1234);
    EXPECT_EQ(table[8210].packetDump.view(), std::string(pat.begin(), pat.end()));
    const Bytes second = patPacket(0x0BAD);
    EXPECT_EQ(table[8211].packetDump.view(), std::string(second.begin(), second.end()));
    EXPECT_EQ(table[8212].packetDump.view(), std::string(188, '\0'));

    EXPECT_EQ(table[8220].name.view(), "NUL");
    EXPECT_EQ(table[8220].values[3], 76);
    EXPECT_EQ(table[8220].values[6], 0xF8F8F8); // null packets start no payload
    EXPECT_EQ(table[8221].values[4], 0);
    EXPECT_EQ(table[8221].values[5], 76 * 188);
}

TEST(SampleAnalysis, PidZeroStartOfAnotherTableIsNoPat) {
    Bytes ts;
    append(ts, patPacket(0x1234, 0x02));
    for (int j = 1; j < 76; ++j) append(ts, nullPacket());
    ReportTable table;
    const SampleAnalysis a = analyzeSample(datagrams(ts), table, kWhen);
    ASSERT_GE(a.reportLines.size(), 9u);
    EXPECT_EQ(a.reportLines[7], " PAT \t\tNot found !");
    EXPECT_EQ(a.reportLines[8], " Null Packets \t75 pcs");
    EXPECT_EQ(table[8210].values[3], 1);
    EXPECT_EQ(table[8210].values[6], 0xF8F8F8);
    EXPECT_EQ(table[8211].values[3], 0);
}

struct FreeSpaceCase {
    int nullPackets;
    const char* line;
};
class FreeSpace : public ::testing::TestWithParam<FreeSpaceCase> {};

TEST_P(FreeSpace, IsTheWholePercentageOfNullPackets) {
    // 143 datagrams of 204-byte packets: 1,001 packets, all within the walk.
    Bytes ts;
    for (int j = 0; j < 1001; ++j)
        append(ts, with204(j < GetParam().nullPackets ? nullPacket() : packet(0x200, false)));
    ReportTable table;
    const SampleAnalysis a = analyzeSample(datagrams(ts), table, kWhen);
    EXPECT_EQ(table[8205].values[0], 204);
    EXPECT_EQ(table[8205].values[3], 1001);
    EXPECT_EQ(a.reportLines.at(4), " Packet Format \t204 Byte/P");
    EXPECT_EQ(a.reportLines.back(), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Counts, FreeSpace,
                         ::testing::Values(FreeSpaceCase{101, " Free Space \t10 %"},
                                           FreeSpaceCase{100, " Free Space \t9 %"},
                                           FreeSpaceCase{1, " Free Space \t0 %"}));

TEST(SampleAnalysis, ShortSampleReportsZerosWithoutFreeSpace) {
    ReportTable table;
    const SampleAnalysis a = analyzeSample(Bytes(1459, 0x47), table, kWhen);
    const std::vector<std::string> expected{
        " Sample Size \t0 Byte",    " Sample Time \t0 ms",       " Sample Date: \t01/02/2024",
        " Sample Time: \t12:00:00", " Packet Format \t0 Byte/P", " Data Rate \t0 Bit/s",
        " Number of Packets\t0",    " PAT \t\tNot found !",      " Null Packets \t0 pcs"};
    EXPECT_EQ(a.reportLines, expected);
    EXPECT_EQ(table[8205].label.view(), "Sample is ve");
    EXPECT_EQ(table[8204].values[2], 1459);
}

TEST(SampleAnalysis, AnalysisClearsTheResultsOfTheLastOne) {
    Bytes ts;
    for (int j = 0; j < 76; ++j) append(ts, j == 0 ? patPacket(1) : nullPacket());
    ReportTable table;
    analyzeSample(datagrams(ts), table, kWhen);
    ASSERT_EQ(table[8205].name.view(), "SYN");
    analyzeSample({}, table, kWhen);
    EXPECT_EQ(table[8205].name.size(), 0u);
    EXPECT_EQ(table[8210].values[3], 0);
    EXPECT_EQ(table[8220].values[3], 0);
}

} // namespace
} // namespace tervane::ts::test

namespace tervane::ts::test {
namespace {

// PID 0 collects more than the 32,000 bytes cleared per PID; PID 8191's dumps run past its
// own 172 packets and show PID 0's packets 172 to 175 there, as the work buffer holds them.
TEST(SampleAnalysis, NullPacketDumpsPastTheirOwnPacketsShowTheEarlierPid) {
    Bytes ts;
    for (int j = 0; j < 180; ++j) append(ts, j == 0 ? patPacket(5) : packet(0, false, std::uint8_t(j)));
    for (int j = 0; j < 172; ++j) append(ts, packet(0x1FFF, j == 170));
    for (int j = 0; j < 4; ++j) append(ts, packet(0x100, false));
    ReportTable table;
    analyzeSample(datagrams(ts), table, kWhen);
    ASSERT_EQ(table[kNullRecord].values[3], 172);
    ASSERT_EQ(table[kNullRecord + 1].values[3], 171); // the start is packet 171, counted from 1
    const auto dump = [&](std::size_t k) {
        return Bytes(table[kNullRecord + k].packetDump.view().begin(), table[kNullRecord + k].packetDump.view().end());
    };
    EXPECT_EQ(dump(0), packet(0x1FFF, true));
    EXPECT_EQ(dump(1), nullPacket());
    for (std::size_t k = 2; k < 6; ++k) EXPECT_EQ(dump(k), packet(0, false, std::uint8_t(170 + k))) << k;
}

} // namespace
} // namespace tervane::ts::test
