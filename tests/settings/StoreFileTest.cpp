/*
 * Pins the 150000-byte store layout down byte by byte. A sample store is compared with the same
 * content written by hand and decoded back, then the bytes are cut, padded, randomised or given
 * out-of-range values. Every int32 is little-endian. The two sets' tables come first (user, then
 * channel), then their comments, the eight selected memories, the window items and the saving
 * time, with the rest of the file zero. Decoding fills a StoreFile passed in, leaves items the
 * bytes don't wholly cover at their previous values and reports which items it read.
 */
#include "settings/StoreFile.h"

#include <gtest/gtest.h>

#include <random>

using namespace tervane::settings;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes v into b[at..at+3], lowest byte first. The caller must keep at + 4 within the buffer.
void le32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
}

// A store with a few values in every region, and the same store written out by hand.
StoreFile sampleStore() {
    StoreFile s;
    s.userFrequency.table.setValue(1, Field::RfFrequency, 5, 0x12345678);
    s.userFrequency.table.setValue(2, Field::SymbolRate, 99, -2);
    s.channelTable.table.setValue(4, Field::PllFrequency, 0, 5000000);
    s.userFrequency.comments.setComment(1, 0, "AB");
    s.userFrequency.comments.setComment(3, 7, "\xE9t\xE9");
    s.channelTable.comments.setComment(4, 99, std::string(100, 'x'));
    s.userFrequency.selectedMemory = {1, 2, 3, 99};
    s.channelTable.selectedMemory = {0, 5, 0, 42};
    s.items = {200, true, true, 1, 3, 12};
    s.savedDateTime = 36526.5; // 2000-01-01 12:00
    return s;
}

// Each module's table is 13 fields of 100 int32 (5200 bytes), so module 2, field 3, memory 99
// lands at 5200 + 3*400 + 99*4 = 6796, and the channel table starts at 4 * 5200 = 20800. Comments
// start at 41600 in 101-byte slots (a length byte, then 100 characters), user slots first, so user
// comment 3/7 is at 41600 + 207*101 = 62507.
Bytes sampleBytes() {
    Bytes b(150000, 0);
    le32(b, 20, 0x12345678);   // user table, module 1, field 0, memory 5
    le32(b, 6796, 0xFFFFFFFE); // user table, module 2, field 3, memory 99
    le32(b, 41200, 5000000);   // channel table, module 4, field 12, memory 0
    b[41600] = 2;
    b[41601] = 'A';
    b[41602] = 'B'; // user comment 1/0
    b[62507] = 3;
    b[62508] = 0xE9;
    b[62509] = 't';
    b[62510] = 0xE9; // user comment 3/7
    b[122299] = 100; // channel comment 4/99
    for (int i = 0; i < 100; ++i) b[122300 + i] = 'x';
    // The four user selected memories sit at 122400, followed by the four channel ones at 122416.
    le32(b, 122400, 1);
    le32(b, 122404, 2);
    le32(b, 122408, 3);
    le32(b, 122412, 99);
    le32(b, 122416, 0);
    le32(b, 122420, 5);
    le32(b, 122424, 0);
    le32(b, 122428, 42);
    // The address octet is an int32 at 122432. After it come one byte each for the QV net box, Use
    // Channel Table, the layout and the module, then the device type twice at 122440 and 122441.
    le32(b, 122432, 200);
    b[122436] = 1;
    b[122437] = 1;
    b[122438] = 1;
    b[122439] = 3;
    b[122440] = 12;
    b[122441] = 12;
    // The eight bytes of the saving time, at 122442 through 122449.
    const std::uint8_t date[8] = {0x00, 0x00, 0x00, 0x00, 0xD0, 0xD5, 0xE1, 0x40};
    std::copy(std::begin(date), std::end(date), b.begin() + 122442);
    return b;
}

} // namespace

TEST(StoreFile, EncodesEveryRegionAtItsOffsetLittleEndian) { EXPECT_EQ(encodeStoreFile(sampleStore()), sampleBytes()); }

TEST(StoreFile, DecodesTheHandWrittenFile) {
    StoreFile got;
    const StoreItemsPresent present = decodeStoreFile(sampleBytes(), got);
    const StoreFile want = sampleStore();
    EXPECT_EQ(got.userFrequency, want.userFrequency);
    EXPECT_EQ(got.channelTable, want.channelTable);
    EXPECT_EQ(got.items, want.items);
    EXPECT_EQ(got.savedDateTime, 36526.5);
    EXPECT_TRUE(present.addressOctet && present.qvNetChecked && present.useChannelTable && present.layout &&
                present.currentModule && present.deviceType && present.savedDateTime);
}

TEST(StoreFile, NoTypeKnownIs255InBothBytesAndLoadsAs255) {
    StoreFile s;
    s.items.deviceType = kNoDeviceType;
    const Bytes b = encodeStoreFile(s);
    EXPECT_EQ(b[122440], 0xFF);
    EXPECT_EQ(b[122441], 0xFF);
    StoreFile got;
    decodeStoreFile(b, got);
    EXPECT_EQ(got.items.deviceType, 255);
}

// Selected memories clamp into 0..99: -1 becomes 0, and 100 and 0x7FFFFFFF become 99. A length
// byte of 255 reads all 100 characters of its slot, NULs included, without reaching the next slot.
// A module byte that names no module is not applied and is reported absent.
TEST(StoreFile, HostileValuesAreBroughtIntoRange) {
    Bytes b = sampleBytes();
    le32(b, 122400, 0xFFFFFFFF); // -1
    le32(b, 122404, 100);
    le32(b, 122428, 0x7FFFFFFF);
    b[41600] = 0xFF;  // length byte beyond 100 characters
    b[122439] = 0x13; // not a module
    StoreFile got;
    got.items.currentModule = 2;
    const StoreItemsPresent present = decodeStoreFile(b, got);
    EXPECT_EQ(got.userFrequency.selectedMemory, (std::array<std::int32_t, 4>{0, 99, 3, 99}));
    EXPECT_EQ(got.channelTable.selectedMemory[3], 99);
    EXPECT_EQ(got.userFrequency.comments.comment(1, 0), std::string("AB") + std::string(98, '\0'));
    EXPECT_EQ(got.userFrequency.comments.comment(1, 1), ""); // the next slot is untouched
    EXPECT_EQ(got.items.currentModule, 2);
    EXPECT_FALSE(present.currentModule);

    // An octet that cannot be part of an address loads as the default one; 0 and 255 stay.
    for (const auto& [stored, loaded] : {std::pair{0xFFFFFFFFu, 101}, std::pair{256u, 101}, std::pair{0x80000000u, 101},
                                         std::pair{0u, 0}, std::pair{255u, 255}}) {
        // The rejected values include 256 and numbers that read as negative int32.
        le32(b, 122432, stored);
        decodeStoreFile(b, got);
        EXPECT_EQ(got.items.addressOctet, loaded) << stored;
    }
}

// The sizes are empty, one byte, one byte short and full, each filled from a fixed seed so a
// failure repeats. Every selected memory must agree with selected(m), and no comment may exceed
// 100 characters.
TEST(StoreFile, AnyContentDecodesWithoutHarm) {
    std::mt19937 random(1234);
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{149999}, std::size_t{150000}}) {
        Bytes b(size);
        for (auto& x : b) x = std::uint8_t(random());
        StoreFile got;
        decodeStoreFile(b, got);
        for (int m = 1; m <= 4; ++m) {
            EXPECT_EQ(got.userFrequency.selected(m), got.userFrequency.selectedMemory[m - 1]);
            EXPECT_EQ(got.channelTable.selected(m), got.channelTable.selectedMemory[m - 1]);
            EXPECT_LE(got.channelTable.comments.comment(m, 50).size(), 100u);
        }
    }
}

// Bytes past 150000 are ignored.
TEST(StoreFile, LongerFileReadsLikeAFullOne) {
    Bytes b = sampleBytes();
    b.resize(200000, 0xAB);
    StoreFile got;
    decodeStoreFile(b, got);
    EXPECT_EQ(got.items, sampleStore().items);
    EXPECT_EQ(got.userFrequency, sampleStore().userFrequency);
}

// A short file: items beyond its end keep their previous values.
struct ShortCase {
    std::size_t length;
    // Which items the cut length is expected to cover wholly.
    bool address, qvNet, layout, type, date;
};

// Names each row by its length in the test output rather than by a byte dump.
void PrintTo(const ShortCase& c, std::ostream* os) { *os << c.length << " bytes"; }

class ShortStoreFile : public ::testing::TestWithParam<ShortCase> {};

TEST_P(ShortStoreFile, ReadsOnlyWhatIsWhollyThere) {
    const ShortCase c = GetParam();
    Bytes b = sampleBytes();
    b.resize(c.length);
    // The preset values (address 7, type -1, time 1.0) make any item left unread visible.
    StoreFile got;
    got.items = {7, false, false, 0, 1, -1};
    got.savedDateTime = 1.0;
    const StoreItemsPresent present = decodeStoreFile(b, got);
    EXPECT_EQ(present.addressOctet, c.address);
    EXPECT_EQ(got.items.addressOctet, c.address ? 200 : 7);
    EXPECT_EQ(got.items.qvNetChecked, c.qvNet);
    EXPECT_EQ(got.items.layout, c.layout ? 1 : 0);
    EXPECT_EQ(got.items.deviceType, c.type ? 12 : -1);
    EXPECT_EQ(present.savedDateTime, c.date);
    EXPECT_EQ(got.savedDateTime, c.date ? 36526.5 : 1.0);
}

// Each length sits on an item boundary. The address needs bytes up to 122435, the QV net byte
// 122436, the layout 122438 and the device type 122440. The saving time needs all eight bytes to
// 122449, so length 122449 still lacks it and 122450 has it.
INSTANTIATE_TEST_SUITE_P(Boundaries, ShortStoreFile,
                         ::testing::Values(ShortCase{122435, false, false, false, false, false},
                                           ShortCase{122436, true, false, false, false, false},
                                           ShortCase{122437, true, true, false, false, false},
                                           ShortCase{122439, true, true, true, false, false},
                                           ShortCase{122441, true, true, true, true, false},
                                           ShortCase{122449, true, true, true, true, false},
                                           ShortCase{122450, true, true, true, true, true}));

// A value only partly inside the file is not read, and every later region keeps its earlier
// content.
TEST(StoreFile, ShortFileCutInsideTheSetsKeepsTheRest) {
    Bytes b = sampleBytes();
    b.resize(22); // value 5 of the user table (bytes 20..23) is cut
    StoreFile got;
    got.userFrequency.table.setValue(1, Field::RfFrequency, 5, 77);
    got.channelTable.comments.setComment(2, 3, "kept");
    got.userFrequency.selectedMemory = {4, 4, 4, 4};
    decodeStoreFile(b, got);
    EXPECT_EQ(got.userFrequency.table.value(1, Field::RfFrequency, 5), 77);
    EXPECT_EQ(got.channelTable.comments.comment(2, 3), "kept");
    EXPECT_EQ(got.userFrequency.selectedMemory, (std::array<std::int32_t, 4>{4, 4, 4, 4}));
}
