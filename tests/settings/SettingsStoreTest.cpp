/*
 * Checks SettingsStore's load and save against a temporary folder. The cases are a missing store,
 * a full save and reload of both sets with a QAM_ch.ini overlay, and the exchange between the user
 * and channel table sets. Files that are too long, too short, random, or blocked by a non-folder
 * or a folder in place of the store are covered too. Each test builds its own store and folder, so
 * no state passes from one test to the next.
 */
#include "settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempDir.h"

using namespace tervane::settings;
using tervane::testsupport::readBytes;
using tervane::testsupport::TempDir;
using tervane::testsupport::writeBytes;
using tervane::testsupport::writeText;

namespace {

// Distinct values in every field, comment and selected memory of a set.
void fillPattern(SettingsSet& set, std::int32_t seed) {
    // Each int32 of the table gets seed * 100000 plus its index, so no two values in one set are
    // equal and sets with different seeds differ everywhere.
    for (std::size_t i = 0; i < set.table.raw().size(); ++i) set.table.raw()[i] = seed * 100000 + std::int32_t(i);
    for (int m = 1; m <= 4; ++m) {
        for (int n = 0; n < 100; ++n) set.comments.setComment(m, n, std::to_string(seed) + "/" + std::to_string(n));
        // Seed 1 gives selected memories 11, 21, 31 and 41.
        set.selectedMemory[m - 1] = seed + m * 10;
    }
    // Four bytes including a NUL, built with an explicit length so the NUL is kept rather than
    // ending the string.
    set.comments.setComment(2, 9, std::string("\xE9\x80\x00z", 4)); // any byte survives
}

} // namespace

// With no store, the load reports only "not found", passes the start items back unchanged and
// marks no item as present. The channel table set still holds 500 * 65536 + 1000 for memory 7 but
// 0 for memory 0, and the channel names follow the same split, "Ch ? " against "".
TEST(SettingsStore, MissingStoreKeepsTheStartValuesAndEmptySets) {
    TempDir dir;
    SettingsStore store;
    const StoreWindowItems start{5, true, false, 0, 1, -1};
    const StoreLoadResult r = store.load(dir.path(), start);
    EXPECT_FALSE(r.found);
    EXPECT_EQ(r.status, "QAMdata.dta file not found !");
    EXPECT_EQ(r.statusLine("d", "t"), "QAMdata.dta file not found !");
    EXPECT_EQ(r.items, start);
    EXPECT_FALSE(r.present.addressOctet || r.present.deviceType || r.savedDateTime);
    EXPECT_EQ(store.working().selectedMemory, (std::array<std::int32_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(store.channelTableSet().table.value(3, Field::RfFrequency, 7), 500 * 65536 + 1000);
    EXPECT_EQ(store.channelTableSet().table.value(3, Field::RfFrequency, 0), 0);
    EXPECT_EQ(store.channelName(3, 7), "Ch ? ");
    EXPECT_EQ(store.channelName(3, 0), "");
    EXPECT_EQ(store.controllerPort(), 56788);
    EXPECT_EQ(store.streamPort(), 56789);
}

// The ini gives channel table 2, channel 5 as 306250 kHz named S21, and sets the TS port to 7000.
// After reload, the RF frequencies of memories 1 to 99 in the channel table set come from the
// table: the default 500 * 65536 + 1000, and 306 * 65536 + 1250 for 2/5. Memory 0 keeps the saved
// pattern, and everything else round-trips.
TEST(SettingsStore, SaveAndLoadRestoreEverythingButTheTableFrequencies) {
    TempDir dir;
    writeText(dir.file("QAM_ch.ini"),
              "[Channel Table_2 (kHz)]\nCh5_freq=306250\nCh5_name=S21\n[Communication]\nportTS=7000\n");
    SettingsStore first;
    fillPattern(first.working(), 1);
    const SettingsSet user = first.working();
    first.exchangeSets(true); // park the user set, take up the (empty) channel-table set
    fillPattern(first.working(), 2);
    const SettingsSet channel = first.working();
    const StoreWindowItems items{200, true, true, 1, 3, kNoDeviceType};
    ASSERT_TRUE(first.save(dir.path(), items, 36526.5).ok);

    const auto bytes = readBytes(dir.file("QAMdata.dta"));
    ASSERT_EQ(bytes.size(), 150000u);
    // The device type is written twice, at 122440 and 122441. kNoDeviceType saves and reloads as
    // 255.
    EXPECT_EQ(bytes[122441], bytes[122440]);

    SettingsStore second;
    const StoreLoadResult r = second.load(dir.path(), StoreWindowItems{});
    EXPECT_EQ(r.statusLine("01/01/2000", "12:00:00"),
              "QAMdata.dta file loaded !      Date of last saving:  01/01/2000    12:00:00");
    EXPECT_EQ(r.items, (StoreWindowItems{200, true, true, 1, 3, 255}));
    ASSERT_TRUE(r.savedLocal);
    EXPECT_EQ(r.savedLocal->year, 2000);
    EXPECT_EQ(r.savedLocal->hour, 12);
    EXPECT_EQ(second.userFrequencySet(), user);

    SettingsSet expected = channel;
    for (int m = 1; m <= 4; ++m)
        for (int n = 1; n <= 99; ++n) expected.table.setValue(m, Field::RfFrequency, n, 500 * 65536 + 1000);
    expected.table.setValue(2, Field::RfFrequency, 5, 306 * 65536 + 1250);
    EXPECT_EQ(second.channelTableSet(), expected);
    EXPECT_EQ(second.working(), expected); // "Use Channel Table" was saved checked
    EXPECT_EQ(second.channelName(2, 5), "S21  ");
    EXPECT_EQ(second.streamPort(), 7000);
}

TEST(SettingsStore, CheckingThenUncheckingGivesTheWorkingSetBackExactly) {
    SettingsStore store;
    fillPattern(store.working(), 3);
    const SettingsSet before = store.working();
    store.exchangeSets(true);
    EXPECT_EQ(store.userFrequencySet(), before);
    // A change made while the channel table set is taken up stays with that set after unchecking.
    store.working().table.setValue(1, Field::RfLevel, 4, 99);
    store.exchangeSets(false);
    EXPECT_EQ(store.working(), before);
    EXPECT_EQ(store.channelTableSet().table.value(1, Field::RfLevel, 4), 99);
}

// A file padded to 300000 bytes reads like the full one. A file cut to 122440 bytes still holds
// the module byte at 122439 but not the device type at 122440, so the start value 7 stays. With no
// saving time read, its status line has no date. Random bytes still load, and each selected memory
// agrees with selected(m).
TEST(SettingsStore, ShortOversizedAndGarbageStoresLoadWithoutHarm) {
    TempDir dir;
    SettingsStore saver;
    fillPattern(saver.working(), 4);
    ASSERT_TRUE(saver.save(dir.path(), StoreWindowItems{9, false, false, 0, 2, 12}, 100.0).ok);
    auto full = readBytes(dir.file("QAMdata.dta"));

    auto longer = full;
    longer.resize(300000, 0x5A);
    writeBytes(dir.file("QAMdata.dta"), longer);
    SettingsStore a;
    EXPECT_EQ(a.load(dir.path(), {}).items, (StoreWindowItems{9, false, false, 0, 2, 12}));
    EXPECT_EQ(a.userFrequencySet(), saver.userFrequencySet());

    auto cut = full;
    cut.resize(122440);
    writeBytes(dir.file("QAMdata.dta"), cut);
    SettingsStore b;
    const StoreLoadResult shortResult = b.load(dir.path(), StoreWindowItems{0, false, false, 0, 1, 7});
    EXPECT_EQ(shortResult.items.deviceType, 7);
    EXPECT_EQ(shortResult.items.currentModule, 2);
    EXPECT_EQ(shortResult.statusLine("d", "t"), "QAMdata.dta file loaded !"); // no saving time to show

    std::vector<std::uint8_t> garbage(150000);
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = std::uint8_t(i * 7919 >> 3);
    writeBytes(dir.file("QAMdata.dta"), garbage);
    SettingsStore c;
    EXPECT_TRUE(c.load(dir.path(), {}).found);
    for (int m = 1; m <= 4; ++m) EXPECT_EQ(c.working().selected(m), c.working().selectedMemory[m - 1]);
}

TEST(SettingsStore, FailedSaveReportsAndLeavesNothingBehind) {
    TempDir dir;
    SettingsStore store;
    // Three ways to fail: a folder that does not exist, a plain file given as the folder, and the
    // store name taken by a folder.
    const StoreSaveResult missing = store.save(dir.file("no-such-folder"), {}, 1.0);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error.rfind("QAMdata.dta file not saved !", 0), 0u) << missing.error;

    writeText(dir.file("plain"), "x");
    EXPECT_FALSE(store.save(dir.file("plain"), {}, 1.0).ok); // the folder is a file

    // The store name taken by a folder: the save fails and the folder's content survives.
    std::filesystem::create_directory(dir.file("QAMdata.dta"));
    writeText(dir.file("QAMdata.dta/keep"), "old");
    EXPECT_FALSE(store.save(dir.path(), {}, 1.0).ok);
    EXPECT_EQ(readBytes(dir.file("QAMdata.dta/keep")).size(), 3u);
    // Only "plain" and the QAMdata.dta folder remain, so the failed save left no temporary file
    // beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2); // no stray temporary
}

// The old 10-byte file is replaced by a full 150000-byte store. Memory 1 of module 1's RF
// frequency sits at bytes 4..7 little-endian, so 0x01020304 puts 0x04 at 4 and 0x01 at 7, while
// memory 0 stays 0.
TEST(SettingsStore, SaveReplacesTheOldFile) {
    TempDir dir;
    writeBytes(dir.file("QAMdata.dta"), std::vector<std::uint8_t>(10, 0xEE));
    SettingsStore store;
    store.working().table.setValue(1, Field::RfFrequency, 1, 0x01020304);
    ASSERT_TRUE(store.save(dir.path(), {}, 1.0).ok);
    const auto bytes = readBytes(dir.file("QAMdata.dta"));
    ASSERT_EQ(bytes.size(), 150000u);
    EXPECT_EQ(bytes[4], 0x04);
    EXPECT_EQ(bytes[7], 0x01);
    EXPECT_EQ(bytes[0], 0x00);
}
