// Packet-format detection: 188 and 204 byte packets, a false sync byte, no sync at all,
// the count of packets starting with 0xB8, and the short-sample mark.

#include "ts/PacketFormat.h"

#include "TsSampleBuilder.h"

#include <gtest/gtest.h>

namespace tervane::ts::test {
namespace {

// Cuts the bytes into datagrams with datagrams() and reassembles them; the table receives the rows
// that each step writes.
ReassembledSample reassembled(const Bytes& ts, ReportTable& table) { return reassembleSample(datagrams(ts), table); }

TEST(PacketFormat, PacketsOf188FromOffsetZero) {
    Bytes ts;
    for (int i = 0; i < 760; ++i) append(ts, nullPacket());
    // 760 packets make 142,880 bytes. Cutting to 100 datagrams of 1,428 leaves 142,800, so the
    // last packet is short and 142,800 / 188 = 759 whole packets are counted.
    ts.resize(100 * 1428);
    ReportTable table;
    const auto s = reassembled(ts, table); // 100 datagrams: 142,800 bytes
    const PacketFormat f = detectPacketFormat(s, table);
    EXPECT_EQ(f.packetSize, 188);
    EXPECT_EQ(table[8205].name.view(), "SYN");
    EXPECT_EQ(table[8205].values[0], 188);
    EXPECT_EQ(table[8205].values[1], 0);
    EXPECT_EQ(table[8205].values[3], 142'800 / 188);
    EXPECT_EQ(table[8205].values[6], 0x20E060);
}

TEST(PacketFormat, PayloadSyncByteFailsTheFivePacketTest) {
    Bytes ts(100, 0x00);
    // The byte 188 further on is zero, so this 0x47 fails the five-packet test, and the first sync
    // found is at 100, where the packets start.
    ts[10] = 0x47; // a lone 0x47 in front of the packets
    for (int i = 0; i < 60; ++i) append(ts, nullPacket());
    ReportTable table;
    const auto s = reassembled(ts, table);
    detectPacketFormat(s, table);
    EXPECT_EQ(table[8205].values[0], 188);
    EXPECT_EQ(table[8205].values[1], 100);
}

TEST(PacketFormat, PacketsOf204AreCountedIn204) {
    Bytes ts;
    // 700 x 204 = 142,800 bytes; the count uses the 204-byte size, not 188.
    for (int i = 0; i < 700; ++i) append(ts, with204(nullPacket()));
    ReportTable table;
    const auto s = reassembled(ts, table); // 142,800 bytes = exactly 700 packets
    const PacketFormat f = detectPacketFormat(s, table);
    EXPECT_EQ(f.packetSize, 204);
    EXPECT_EQ(table[8205].values[0], 204);
    EXPECT_EQ(table[8205].values[3], 700);
}

TEST(PacketFormat, NoSyncReports256AndCountsWithIt) {
    ReportTable table;
    // All zeros give no sync, so 256 is reported. 14,280 / 256 = 55 packets are counted, and none
    // of them starts with 0xB8.
    const auto s = reassembled(Bytes(10 * 1428, 0x00), table);
    detectPacketFormat(s, table);
    EXPECT_EQ(table[8205].values[0], 256);
    EXPECT_EQ(table[8205].values[1], 0);
    EXPECT_EQ(table[8205].values[3], 10 * 1428 / 256);
    EXPECT_EQ(table[8206].values[3], 0);
}

TEST(PacketFormat, CountsPacketsStartingWithInvertedSync) {
    Bytes ts;
    for (int i = 0; i < 76; ++i) {
        Bytes p = nullPacket();
        // Three corrupted first bytes among 76 packets leave the 188 format standing, because the
        // five packets after offset 0 still sync.
        if (i == 10 || i == 18 || i == 26) p[0] = 0xB8;
        append(ts, p);
    }
    ReportTable table;
    const auto s = reassembled(ts, table);
    detectPacketFormat(s, table);
    EXPECT_EQ(table[8205].values[0], 188);
    EXPECT_EQ(table[8206].values[3], 3);
}

TEST(PacketFormat, FiveFollowingSyncsMustLieInTheSample) {
    // 2 datagrams (2,856 bytes): limit 2,556. Packets begin at 2,000, so a sixth sync
    // would lie beyond the stream: 188 and 204 both fail.
    Bytes ts(2000, 0x00);
    for (int i = 0; i < 5; ++i) append(ts, nullPacket());
    ts.resize(2 * 1428, 0x00);
    ReportTable table;
    const auto s = reassembled(ts, table);
    detectPacketFormat(s, table);
    EXPECT_EQ(table[8205].values[0], 256);
}

TEST(PacketFormat, ShortSampleIsMarkedYellowAndNotMeasured) {
    ReportTable table;
    // 1,300 bytes, less than one 1,428-byte datagram, go to reassembleSample directly. The format
    // step then measures nothing: packet size 0, an empty name and zero counts.
    const auto s = reassembleSample(Bytes(1300, 0x47), table);
    const PacketFormat f = detectPacketFormat(s, table);
    EXPECT_EQ(f.packetSize, 0);
    EXPECT_EQ(table[8205].label.view(), "Sample is ve");
    EXPECT_EQ(table[8205].values[6], 0x20FFFF);
    EXPECT_EQ(table[8205].name.size(), 0u);
    EXPECT_EQ(table[8205].values[0], 0);
    EXPECT_EQ(table[8205].values[3], 0);
}

} // namespace
} // namespace tervane::ts::test
