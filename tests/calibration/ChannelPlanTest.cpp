// The generated channel table: all 99 names and frequencies, the file it is written into
// (other sections kept, failures leave the file alone) and the memory defaults.

#include "calibration/ChannelPlan.h"
#include "settings/ChannelTable.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

namespace tervane::calibration {
namespace {

using testsupport::TempDir;

// Written out by hand from the cable plan, channel 1 first.
const char* const kExpectedNames[kPlanChannelCount] = {
    "E1",  "E2",  "E3",  "S1",  "S2",  "S3",  "S4",  "S5",  "S6",  "S7",  "S8",  "S9",  "S10", "E5",  "E6",
    "E7",  "E8",  "E9",  "E10", "E11", "E12", "S11", "S12", "S13", "S14", "S15", "S16", "S17", "S18", "S19",
    "S20", "S21", "S22", "S23", "S24", "S25", "S26", "S27", "S28", "S29", "S30", "S31", "S32", "S33", "S34",
    "S35", "S36", "S37", "S38", "S39", "S40", "S41", "E21", "E22", "E23", "E24", "E25", "E26", "E27", "E28",
    "E29", "E30", "E31", "E32", "E33", "E34", "E35", "E36", "E37", "E38", "E39", "E40", "E41", "E42", "E43",
    "E44", "E45", "E46", "E47", "E48", "E49", "E50", "E51", "E52", "E53", "E54", "E55", "E56", "E57", "E58",
    "E59", "E60", "E61", "E62", "E63", "E64", "E65", "E66", "E67"};

const std::int32_t kExpectedKHz[kPlanChannelCount] = {
    50000,  57000,  64000,                                                          // E1-E3
    107000, 114000, 121000, 128000, 135000, 142000, 149000, 156000, 163000, 170000, // S1-S10
    177000, 184000, 191000, 198000, 205000, 212000, 219000, 226000,                 // E5-E12
    233000, 240000, 247000, 254000, 261000, 268000, 275000, 282000, 289000, 296000, // S11-S20
    306000, 314000, 322000, 330000, 338000, 346000, 354000, 362000, 370000, 378000, // S21-S30
    386000, 394000, 402000, 410000, 418000, 426000, 434000, 442000, 450000, 458000, // S31-S40
    466000,                                                                         // S41
    474000, 482000, 490000, 498000, 506000, 514000, 522000, 530000, 538000, 546000, // E21-E30
    554000, 562000, 570000, 578000, 586000, 594000, 602000, 610000, 618000, 626000, // E31-E40
    634000, 642000, 650000, 658000, 666000, 674000, 682000, 690000, 698000, 706000, // E41-E50
    714000, 722000, 730000, 738000, 746000, 754000, 762000, 770000, 778000, 786000, // E51-E60
    794000, 802000, 810000, 818000, 826000, 834000, 842000};                        // E61-E67

TEST(ChannelPlan, NamesAndFrequenciesOfAllChannels) {
    const auto& plan = channelPlan();
    for (int i = 0; i < kPlanChannelCount; ++i) {
        EXPECT_EQ(plan[i].name, kExpectedNames[i]) << "channel " << i + 1;
        EXPECT_EQ(plan[i].frequencyKHz, kExpectedKHz[i]) << "channel " << i + 1;
    }
    // The step changes from 7 to 8 MHz after S20 with a 10 MHz gap.
    EXPECT_EQ(plan[31].frequencyKHz - plan[30].frequencyKHz, 10000);
}

TEST(ChannelPlanFile, WritesEveryKeyInOrderAndKeepsOtherSections) {
    TempDir dir;
    const std::string path = dir.file("QAM_ch.ini");
    testsupport::writeText(path, "; headend north\n"
                                 "[Communication]\nportCOM=40001\nportTS=40002\n"
                                 "[Channel Table_1 (kHz)]\nCh1_name=Mine\nCh1_freq=306250\n"
                                 "[channel table1 (khz)]\nCh1_name=old\nCh100_name=kept\n");
    ASSERT_TRUE(writeChannelPlan(path, kGeneratedSectionName).ok);

    const auto bytes = testsupport::readBytes(path);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("; headend north"), std::string::npos);
    // Name before frequency, channel by channel, and no blanks around '='.
    const auto e67 = text.find("Ch99_name=E67\nCh99_freq=842000\n");
    const auto e21 = text.find("Ch53_name=E21\nCh53_freq=474000\n");
    EXPECT_NE(e67, std::string::npos);
    EXPECT_NE(e21, std::string::npos);
    EXPECT_LT(e21, e67);
    EXPECT_NE(text.find("Ch1_name=E1\n"), std::string::npos); // "Ch1_name=old" updated in place, case-insensitively
    EXPECT_EQ(text.find("Ch1_name=old"), std::string::npos);
    EXPECT_NE(text.find("Ch100_name=kept"), std::string::npos);

    // The loader still sees its own tables and ports unchanged.
    const settings::ChannelTable read = settings::parseChannelTable(text);
    EXPECT_EQ(read.controllerPort, 40001);
    EXPECT_EQ(read.streamPort, 40002);
    EXPECT_EQ(read.names[0][1], "Mine ");
    EXPECT_EQ(read.frequencies[0][1], 306 * 65536 + 1250);
    EXPECT_EQ(read.names[0][2], "Ch ? "); // the generated section is not a loader table
}

TEST(ChannelPlanFile, UnderALoaderSectionTheLoaderReadsThePlan) {
    TempDir dir;
    const std::string path = dir.file("QAM_ch.ini");
    ASSERT_TRUE(writeChannelPlan(path, settings::channelSectionName(3)).ok); // no file yet
    const settings::ChannelTable read = settings::readChannelTable(path);
    for (int n = 1; n <= kPlanChannelCount; ++n) {
        EXPECT_EQ(read.names[2][n], (std::string(kExpectedNames[n - 1]) + "     ").substr(0, 5));
        EXPECT_EQ(read.frequencies[2][n], settings::packChannelFrequencyKHz(kExpectedKHz[n - 1]));
    }
    EXPECT_EQ(read.names[0][1], "Ch ? ");
}

std::string readText(const std::string& path) {
    const auto bytes = testsupport::readBytes(path);
    return {bytes.begin(), bytes.end()};
}

// The plan's key lines from the hand-written tables, skipping the channels given.
std::string planLines(std::string_view lineEnd, std::initializer_list<std::string> skip = {}) {
    std::string out;
    for (int n = 1; n <= kPlanChannelCount; ++n) {
        const std::string ch = "Ch" + std::to_string(n);
        if (std::find(skip.begin(), skip.end(), ch + "_name") == skip.end())
            out += ch + "_name=" + kExpectedNames[n - 1] + std::string(lineEnd);
        if (std::find(skip.begin(), skip.end(), ch + "_freq") == skip.end())
            out += ch + "_freq=" + std::to_string(kExpectedKHz[n - 1]) + std::string(lineEnd);
    }
    return out;
}

TEST(ChannelPlanFile, OutsideItsKeysTheFileStaysByteForByte) {
    // Windows line ends, a BOM, comments and odd lines inside the section, the operator's
    // key order and spacing, a later duplicate of the section, a last line without its end.
    const std::string before = "\xEF\xBB\xBF; headend north\r\n\r\n"
                               "[Channel Table1 (kHz)]\r\n"
                               "; keep this\r\n"
                               "Ch2_freq = 1\r\n"
                               "odd line without equals\r\n"
                               "Note=mine\r\n"
                               "cH1_NAME=\t old\r\n"
                               "\r\n"
                               "; trailing comment of the section\r\n"
                               "[Communication]\r\nportCOM=40001\r\n"
                               "[ channel table1 (KHZ) ]\r\nCh2_freq=2\r\n"
                               "; the operator's last words";
    const std::string want = "\xEF\xBB\xBF; headend north\r\n\r\n"
                             "[Channel Table1 (kHz)]\r\n"
                             "; keep this\r\n"
                             "Ch2_freq = 57000\r\n"
                             "odd line without equals\r\n"
                             "Note=mine\r\n"
                             "cH1_NAME=\t E1\r\n" +
                             planLines("\r\n", {"Ch1_name", "Ch2_freq"}) +
                             "\r\n"
                             "; trailing comment of the section\r\n"
                             "[Communication]\r\nportCOM=40001\r\n"
                             "[ channel table1 (KHZ) ]\r\nCh2_freq=57000\r\n"
                             "; the operator's last words";
    std::string got;
    ASSERT_TRUE(applyChannelPlan(before, kGeneratedSectionName, got).ok);
    EXPECT_EQ(got, want);
    // A second write changes nothing more.
    std::string again;
    ASSERT_TRUE(applyChannelPlan(got, kGeneratedSectionName, again).ok);
    EXPECT_EQ(again, want);

    // A missing section goes to the end, after a line end the last line lacked.
    ASSERT_TRUE(applyChannelPlan("[Communication]\nportTS=7000", kGeneratedSectionName, got).ok);
    EXPECT_EQ(got, "[Communication]\nportTS=7000\n[Channel Table1 (kHz)]\n" + planLines("\n"));
    ASSERT_TRUE(applyChannelPlan("", kGeneratedSectionName, got).ok);
    EXPECT_EQ(got, "[Channel Table1 (kHz)]\r\n" + planLines("\r\n"));
}

TEST(ChannelPlanFile, KeepsWhatFollowsANulByte) {
    TempDir dir;
    const std::string path = dir.file("QAM_ch.ini");
    std::string before = "[Channel Table1 (kHz)]\nCh1_name=x\n";
    before += std::string("; damaged\0here\n", 15);
    before += "[Communication]\nportCOM=40001\nportTS=40002\n";
    testsupport::writeText(path, before);
    ASSERT_TRUE(writeChannelPlan(path, kGeneratedSectionName).ok);
    const std::string text = readText(path);
    EXPECT_EQ(text, "[Channel Table1 (kHz)]\nCh1_name=E1\n" + planLines("\n", {"Ch1_name"}) +
                        std::string("; damaged\0here\n", 15) + "[Communication]\nportCOM=40001\nportTS=40002\n");
}

TEST(ChannelPlanFile, RefusesFilesItCannotKeepAndSaysWhy) {
    TempDir dir;
    const std::string path = dir.file("QAM_ch.ini");

    // An unclosed section header would gain a junk line on every write: refused, naming the line.
    const std::string damaged = "[Communication]\nportCOM=1\n[Channel Table_2 (kHz)\nCh1_name=A\n";
    testsupport::writeText(path, damaged);
    const PlanWriteResult unclosed = writeChannelPlan(path, kGeneratedSectionName);
    EXPECT_FALSE(unclosed.ok);
    EXPECT_NE(unclosed.error.find("line 3"), std::string::npos) << unclosed.error;
    EXPECT_EQ(readText(path), damaged);

    // Beyond the 4 MiB the loader reads, a table would never be read: refused before reading.
    std::string large = "[Communication]\nportCOM=1\n";
    large.resize(4u * 1024u * 1024u + 1u, ';');
    testsupport::writeText(path, large);
    const PlanWriteResult tooLarge = writeChannelPlan(path, kGeneratedSectionName);
    EXPECT_FALSE(tooLarge.ok);
    EXPECT_NE(tooLarge.error.find("4 MiB"), std::string::npos) << tooLarge.error;
    EXPECT_EQ(readText(path).size(), large.size());
    // Exactly 4 MiB is read whole by the loader, so it may be written.
    large.resize(4u * 1024u * 1024u);
    large.back() = '\n';
    testsupport::writeText(path, large);
    EXPECT_TRUE(writeChannelPlan(path, kGeneratedSectionName).ok);

    // A FIFO of that name is refused at once instead of waiting for a writer.
    const std::string fifo = dir.file("fifo.ini");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const PlanWriteResult notRegular = writeChannelPlan(fifo, kGeneratedSectionName);
    EXPECT_FALSE(notRegular.ok);
    EXPECT_NE(notRegular.error.find("not a regular file"), std::string::npos) << notRegular.error;
}

TEST(ChannelPlanFile, FailuresLeaveTheFileAsItWas) {
    TempDir dir;
    // A folder in place of the file cannot be read: nothing is written over it.
    const std::string folderPath = dir.file("QAM_ch.ini");
    ASSERT_EQ(::mkdir(folderPath.c_str(), 0755), 0);
    const PlanWriteResult notAFile = writeChannelPlan(folderPath, kGeneratedSectionName);
    EXPECT_FALSE(notAFile.ok);
    EXPECT_FALSE(notAFile.error.empty());

    // A folder that does not exist: nothing can be created.
    EXPECT_FALSE(writeChannelPlan(dir.file("missing/QAM_ch.ini"), kGeneratedSectionName).ok);
}

TEST(GeneratorDefaults, ResetEveryMemoryKeepingPllAndSelection) {
    settings::SettingsSet set;
    set.selectedMemory = {7, 8, 9, 10};
    for (int module = 1; module <= 4; ++module)
        for (int memory = 0; memory < 100; ++memory) {
            for (int f = 0; f < settings::kFieldCount; ++f) set.table.setValue(module, settings::Field(f), memory, -1);
            set.table.setValue(module, settings::Field::PllFrequency, memory, module * 1000 + memory);
            set.comments.setComment(module, memory, "x");
        }
    resetAllMemories(set);

    const std::array<std::int32_t, 12> expected = {0x01F403E8, 3, 0, 0x02001ADB, 0x00640000, 36125,
                                                   1,          0, 5, 11,         5175000,    130};
    for (int module = 1; module <= 4; ++module)
        for (int memory = 0; memory < 100; ++memory) {
            for (int f = 0; f < 12; ++f)
                ASSERT_EQ(set.table.value(module, settings::Field(f), memory), expected[f])
                    << "module " << module << " memory " << memory << " field " << f;
            ASSERT_EQ(set.table.value(module, settings::Field::PllFrequency, memory), module * 1000 + memory);
            ASSERT_EQ(set.comments.comment(module, memory), "  Write your Channel Identifier here !");
        }
    EXPECT_EQ(kDefaultChannelComment.size(), 38u);
    EXPECT_EQ(set.selectedMemory, (std::array<std::int32_t, 4>{7, 8, 9, 10}));
}

} // namespace
} // namespace tervane::calibration
