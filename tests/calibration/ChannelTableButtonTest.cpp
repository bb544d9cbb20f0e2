// The hidden service button: the table reaches the file first, and only then is every
// memory of the working set reset; a failed write leaves the memories as they were.

#include "app/ui/WindowState.h"
#include "settings/ChannelTable.h"
#include "support/FormsFixture.h"

#include <QLabel>
#include <sys/stat.h>

namespace tervane::calibration {
namespace {

// Fixture for the hidden service button on a shown form; the working folder's QAM_ch.ini holds a
// port and a Table_2 entry, so the tests can see that both survive the write.
class ChannelTableButton : public testsupport::FormsTest {
protected:
    void prepareWorkingFolder(testsupport::TempDir& dir) override {
        // A folder under the file's name makes the write fail, which the failing variant relies
        // on.
        if (iniIsAFolder) {
            ASSERT_EQ(::mkdir(dir.file("QAM_ch.ini").c_str(), 0755), 0);
            return;
        }
        testsupport::writeText(
            dir.file("QAM_ch.ini"),
            "[Communication]\nportCOM=40001\n[Channel Table_2 (kHz)]\nCh7_name=Seven\nCh7_freq=770000\n");
    }
    // Fills every field and comment with values unlike the defaults, so a reset shows in every
    // memory and a kept field still holds 77.
    void fillWorkingSet() {
        settings::SettingsSet& set = formQ->state().store.working();
        for (int module = 1; module <= 4; ++module)
            for (int memory = 0; memory < 100; ++memory) {
                for (int f = 0; f < settings::kFieldCount; ++f)
                    set.table.setValue(module, settings::Field(f), memory, 77);
                set.comments.setComment(module, memory, "mine");
            }
    }
    // Read in prepareWorkingFolder; the derived fixture sets it in its constructor.
    bool iniIsAFolder = false;
};

TEST_F(ChannelTableButton, WritesTheTableThenResetsEveryMemory) {
    reveal();
    fillWorkingSet();
    formQ->Button6Click();

    const auto bytes = testsupport::readBytes(folder.file("QAM_ch.ini"));
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("[Channel Table1 (kHz)]\nCh1_name=E1\nCh1_freq=50000\n"), std::string::npos);
    EXPECT_NE(text.find("Ch99_name=E67\nCh99_freq=842000\n"), std::string::npos);
    const settings::ChannelTable read = settings::parseChannelTable(text);
    EXPECT_EQ(read.controllerPort, 40001);
    // Table_2 is index 1 here, and its channel 7 name still reads back after the plan is written.
    EXPECT_EQ(read.names[1][7], "Seven");

    const settings::SettingsSet& set = formQ->state().store.working();
    for (int module = 1; module <= 4; ++module)
        for (const int memory : {0, 1, 50, 99}) {
            EXPECT_EQ(set.table.value(module, settings::Field::RfFrequency, memory), 0x01F403E8);
            EXPECT_EQ(set.table.value(module, settings::Field::IfFrequency, memory), 36125);
            // The PLL frequency is the one field the reset leaves, so it still holds the 77 from
            // fillWorkingSet.
            EXPECT_EQ(set.table.value(module, settings::Field::PllFrequency, memory), 77);
            EXPECT_EQ(set.comments.comment(module, memory), "  Write your Channel Identifier here !");
        }
    // No failure notice on the label after a successful write.
    EXPECT_FALSE(formQ->Label41->text().contains("not written"));
}

class ChannelTableButtonFailing : public ChannelTableButton {
protected:
    ChannelTableButtonFailing() { iniIsAFolder = true; }
};

TEST_F(ChannelTableButtonFailing, AFailedWriteLeavesTheMemoriesAndSaysSo) {
    reveal();
    fillWorkingSet();
    // A full copy taken before the click, compared whole with operator== afterwards.
    const settings::SettingsSet before = formQ->state().store.working();
    formQ->Button6Click();
    EXPECT_TRUE(formQ->state().store.working() == before);
    EXPECT_TRUE(formQ->Label41->text().startsWith("QAM_ch.ini file not written !"));
}

} // namespace
} // namespace tervane::calibration
