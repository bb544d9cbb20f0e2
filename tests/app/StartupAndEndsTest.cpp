// Start-up, the start picture and the three ends of the program, on the real windows.
#include "app/ui/WindowPrompts.h"
#include "app/ui/WindowState.h"
#include "app/ui/WindowHelpers.h"
#include "auxiliary/ui/TAboutBox.h"
#include "calibration/ui/TFormCal.h"
#include "link/ui/TFormRA.h"
#include "support/FormsFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <filesystem>

using namespace tervane;
using tervane::testsupport::FormsTest;

namespace {

// Used to prove that an end of the program did or did not write the store.
bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

} // namespace

class StartupTest : public FormsTest {
protected:
    StartupTest() { redirectToLoopback = false; } // looks at the start-up address, sends nothing
};

// Runs on the state right after start-up, before any click, so it checks defaults, window creation
// and the start picture alone.
TEST_F(StartupTest, CreatesTheFourWindowsInOrderAndShowsOnlyThePicture) {
    const app::Forms& f = *windows;
    ASSERT_NE(f.FormQ, nullptr);
    ASSERT_NE(f.AboutBox, nullptr);
    ASSERT_NE(f.FormRA, nullptr);
    ASSERT_NE(f.FormCal, nullptr);
    EXPECT_EQ(formQ->centralWidget()->size(), QSize(792, 565));
    EXPECT_EQ(f.FormRA->session().operationState(), link::OperationState::Idle);
    EXPECT_EQ(formQ->state().currentModule, 1);
    EXPECT_EQ(formQ->Gauge1->value(), 10);
    EXPECT_EQ(formQ->Gauge2->value(), 0);
    EXPECT_EQ(app::colorOf(formQ->ComboBox1), 0xD1E9E9);
    EXPECT_FALSE(formQ->state().pcrVariant);
    // The expected folder is the canonical path, so any symbolic links in the temporary path must
    // be resolved in the stored folder.
    EXPECT_EQ(formQ->state().workingFolder, std::filesystem::canonical(folder.path()).string());
    for (const char* name : {"Panel1", "Panel2", "Panel3", "Panel10", "Panel14", "Panel23"})
        EXPECT_TRUE(find<QWidget>(name)->isHidden()) << name;
    EXPECT_FALSE(formQ->Panel7->isHidden());
    EXPECT_EQ(formQ->Panel7->geometry(), QRect(0, 0, 790, 562));
    EXPECT_EQ(formQ->Image1->height(), 558);
    // No command control can be reached before the picture is clicked.
    EXPECT_FALSE(formQ->Button9->isVisibleTo(formQ));
    EXPECT_FALSE(formQ->Button10->isVisibleTo(formQ));
    // The calibration window, created last, sets up Reading Mode, whose help replaces the
    // start text in Memo1.
    const QStringList memo1 = app::memoLines(formQ->Memo1);
    ASSERT_FALSE(memo1.isEmpty());
    EXPECT_EQ(memo1.front(), " QAM Modulator Settings");
    EXPECT_EQ(app::memoLines(formQ->Memo2), QStringList({" ", " Service Information", " "}));
    // A missing store and channel table still give the picture and defaults.
    EXPECT_EQ(formQ->Label41->text(), "QAMdata.dta file not found !");
    EXPECT_EQ(formQ->state().controllerPort, 56788);
    EXPECT_EQ(formQ->state().streamPort, 56789);
    // With no store and no channel table, the address label still shows an address built from the
    // default octet 101.
    EXPECT_EQ(formQ->Label37->text(), "IP Address:   10.201.36.101");
}

TEST_F(StartupTest, OneClickOnThePictureRevealsTheWorkingPanels) {
    formQ->show();
    formQ->ClickHere_Picture();
    // The one click must unhide all six working panels and hide the picture panel Panel7, the
    // reverse of the start-up state.
    for (const char* name : {"Panel1", "Panel2", "Panel3", "Panel10", "Panel14", "Panel23"})
        EXPECT_FALSE(find<QWidget>(name)->isHidden()) << name;
    EXPECT_TRUE(formQ->Panel7->isHidden());
    // Panel6 is not hidden at start-up but still gets its own geometry here, placed under Panel3
    // in the second column.
    const struct {
        const char* name;
        QRect geometry;
    } panels[] = {{"Panel1", {0, 0, 198, 425}},    {"Panel3", {198, 0, 198, 353}},  {"Panel6", {198, 352, 198, 73}},
                  {"Panel10", {396, 0, 198, 425}}, {"Panel14", {594, 0, 196, 535}}, {"Panel23", {0, 426, 594, 109}},
                  {"Panel2", {0, 536, 790, 26}}};
    for (const auto& p : panels) EXPECT_EQ(find<QWidget>(p.name)->geometry(), p.geometry) << p.name;
    EXPECT_EQ(app::colorOf(formQ->Panel1), 0x96B0B4);
    EXPECT_EQ(app::colorOf(formQ->Panel10), 0x94C7C5);
    EXPECT_EQ(app::colorOf(formQ->Panel2), 0xBECDC7);
}

TEST_F(StartupTest, TheFiveTimersWaitDisabledWithTheirStartIntervals) {
    const struct {
        const char* name;
        int interval;
    } timers[] = {{"Timer1", 300}, {"Timer2", 1000}, {"Timer3", 1000}, {"Timer4", 300}, {"Timer5", 400}};
    for (const auto& t : timers) {
        auto* timer = formQ->findChild<QTimer*>(t.name);
        ASSERT_NE(timer, nullptr) << t.name;
        EXPECT_FALSE(timer->isActive()) << t.name;
        EXPECT_EQ(timer->interval(), t.interval) << t.name;
    }
}

// With CheckBox1 unchecked, the address is the Edit5 prefix plus the octet and Edit5 stays
// visible. With it checked, the fixed 10.201.36. prefix is used with the same octet 7, Edit5 is
// hidden and the label gets three spaces. The handler is called directly after each change.
TEST_F(StartupTest, AddressLabelFollowsTheQvNetBoxAndTheOctet) {
    formQ->CheckBox1->setChecked(false);
    formQ->Edit5->setText("192.168.1.");
    formQ->UpDown1->setValue(7);
    formQ->Use_QV_Net_jelolo();
    EXPECT_EQ(formQ->state().controllerAddress, "192.168.1.7");
    EXPECT_EQ(formQ->Label37->text(), "IP Address: 192.168.1.7");
    EXPECT_FALSE(formQ->Edit5->isHidden());
    formQ->CheckBox1->setChecked(true);
    formQ->Use_QV_Net_jelolo();
    EXPECT_EQ(formQ->Label37->text(), "IP Address:   10.201.36.7");
    EXPECT_TRUE(formQ->Edit5->isHidden());
}

// ---- The three ends ----

class EndsTest : public FormsTest {
protected:
    EndsTest() { redirectToLoopback = false; } // saves the start-up address, sends nothing
    std::string storePath() const { return folder.file("QAMdata.dta"); }
};

// A plain exit releases the image streams but never creates the store.
TEST_F(EndsTest, ExitNeverWritesTheStore) {
    formQ->Exit1Click();
    EXPECT_FALSE(fileExists(storePath()));
    EXPECT_FALSE(formQ->state().imageStreamsAllocated);
}

// A save writes the whole 150000-byte store, not only the changed fields. Bytes 122440 and 122441
// hold 255 while no type is known, which matches typeRow 255 in ReloadTest.
TEST_F(EndsTest, SaveSettingsAndExitAlwaysWrites) {
    formQ->UpDown1->setValue(42);
    formQ->SaveSettingsandExit1Click();
    ASSERT_TRUE(fileExists(storePath()));
    EXPECT_EQ(std::filesystem::file_size(storePath()), 150000u);
    const auto bytes = testsupport::readBytes(storePath());
    EXPECT_EQ(bytes[122432], 42);  // the address octet, little-endian
    EXPECT_EQ(bytes[122436], 1);   // QV-Net checked
    EXPECT_EQ(bytes[122440], 255); // no type known yet
    EXPECT_EQ(bytes[122441], 255);
}

// Closing asks exactly once; a no answer writes nothing but still lets the window end, as the
// released image streams show.
TEST_F(EndsTest, ClosingWritesOnlyAfterYes) {
    int asked = 0;
    formQ->prompts().askSaveOnClose = [&] {
        ++asked;
        return false;
    };
    formQ->show();
    formQ->close();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(fileExists(storePath()));
    EXPECT_FALSE(formQ->state().imageStreamsAllocated);
}

TEST_F(EndsTest, ClosingWithYesWrites) {
    formQ->prompts().askSaveOnClose = [] { return true; };
    formQ->show();
    // close() returns true only when the answer is yes and the save succeeded.
    EXPECT_TRUE(formQ->close());
    EXPECT_TRUE(fileExists(storePath()));
}

TEST_F(EndsTest, AFailedSaveKeepsTheOldFileAndTheWindowOpen) {
    // A folder where the store should be: the write cannot replace it, so saving fails.
    std::filesystem::create_directory(storePath());
    QString reported;
    formQ->prompts().reportSaveFailure = [&](const QString& m) { reported = m; };
    formQ->prompts().askSaveOnClose = [] { return true; };
    formQ->show();
    EXPECT_FALSE(formQ->close());
    EXPECT_TRUE(formQ->isVisible());
    EXPECT_TRUE(formQ->state().imageStreamsAllocated);
    EXPECT_TRUE(reported.startsWith("QAMdata.dta file not saved !"));
    EXPECT_EQ(formQ->Label41->text(), reported);
    formQ->SaveSettingsandExit1Click();
    EXPECT_TRUE(formQ->isVisible());
    EXPECT_TRUE(std::filesystem::is_directory(storePath()));
}

// ---- A store saved earlier comes back at the next start ----

class ReloadTest : public FormsTest {
protected:
    ReloadTest() { redirectToLoopback = false; } // saves the address items, sends nothing
    // The ini file supplies both ports and the name of channel 5 in table 1, so the reload can be
    // seen to read the channel table as well as the store.
    void prepareWorkingFolder(testsupport::TempDir& dir) override {
        testsupport::writeText(dir.file("QAM_ch.ini"), "[Communication]\nportCOM=50001\nportTS=50002\n"
                                                       "[Channel Table_1 (kHz)]\nCh5_name=K5\nCh5_freq=306250\n");
    }
};

TEST_F(ReloadTest, SavedWindowItemsAndPortsComeBack) {
    EXPECT_EQ(formQ->state().controllerPort, 50001);
    EXPECT_EQ(formQ->state().streamPort, 50002);
    formQ->UpDown1->setValue(23);
    formQ->CheckBox1->setChecked(false);
    formQ->state().store.working().table.setValue(1, settings::Field::IfFrequency, 3, 41000);
    formQ->SaveSettingsandExit1Click();
    ASSERT_FALSE(formQ->state().imageStreamsAllocated); // saved, so it went on to exit
    restartWindows();
    // These values must survive a full restart of the windows, which shows they came back from the
    // saved store and not from state still in memory.
    EXPECT_EQ(formQ->UpDown1->value(), 23);
    EXPECT_FALSE(formQ->CheckBox1->isChecked());
    EXPECT_FALSE(formQ->Edit5->isHidden());
    EXPECT_EQ(formQ->Label37->text(), "IP Address: 192.168.1.23");
    EXPECT_TRUE(formQ->Label41->text().startsWith("QAMdata.dta file loaded !      Date of last saving:  "));
    EXPECT_EQ(formQ->state().store.working().table.value(1, settings::Field::IfFrequency, 3), 41000);
    // Channel names come back padded to five characters, as "Ch ? " is for a missing table.
    EXPECT_EQ(formQ->state().store.channelName(1, 5), "K5   ");
    // No type was chosen before saving, so the row stays 255 and the combo box has no selection
    // after the reload.
    EXPECT_EQ(formQ->state().typeRow, 255);
    EXPECT_EQ(formQ->ComboBox10->currentIndex(), -1);
}
