// The window against files it cannot trust: a full disk while saving, a FIFO in place of
// either file, and a store of nothing but 0xFF bytes.
#include "app/ui/WindowPrompts.h"
#include "app/ui/WindowState.h"
#include "app/ui/WindowHelpers.h"
#include "common/AtomicFile.h"
#include "support/FormsFixture.h"

#include <QLabel>
#include <QSpinBox>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

using namespace tervane;
using tervane::testsupport::FormsTest;

namespace {

ssize_t diskFull(int, const void*, std::size_t) {
    errno = ENOSPC;
    return -1;
}

class HostileFilesTest : public FormsTest {
protected:
    HostileFilesTest() { redirectToLoopback = false; } // saves and loads only, sends nothing
    std::string storePath() const { return folder.file("QAMdata.dta"); }
};

TEST_F(HostileFilesTest, AFullDiskKeepsTheOldStoreSaysWhyAndDoesNotQuit) {
    formQ->UpDown1->setValue(42);
    formQ->SaveSettingsandExit1Click();
    ASSERT_FALSE(formQ->state().imageStreamsAllocated); // saved, so it went on to exit
    const auto before = testsupport::readBytes(storePath());
    restartWindows();

    QString reported;
    formQ->prompts().reportSaveFailure = [&](const QString& m) { reported = m; };
    formQ->show();
    formQ->UpDown1->setValue(43);
    {
        const common::ScopedWriteFunctionForTesting full(diskFull);
        formQ->SaveSettingsandExit1Click();
    }
    EXPECT_EQ(testsupport::readBytes(storePath()), before);
    EXPECT_TRUE(reported.startsWith("QAMdata.dta file not saved !")) << reported.toStdString();
    EXPECT_TRUE(reported.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << reported.toStdString();
    EXPECT_TRUE(formQ->isVisible());
    EXPECT_TRUE(formQ->state().imageStreamsAllocated);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1); // no temporary left
}

class FifoFilesTest : public HostileFilesTest {
protected:
    void prepareWorkingFolder(testsupport::TempDir& dir) override {
        ASSERT_EQ(::mkfifo(dir.file("QAMdata.dta").c_str(), 0644), 0);
        ASSERT_EQ(::mkfifo(dir.file("QAM_ch.ini").c_str(), 0644), 0);
    }
};

TEST_F(FifoFilesTest, FifosInPlaceOfTheFilesDoNotHangTheStartAndAreReported) {
    // Reaching this line at all means neither open blocked.
    const QString status = formQ->Label41->text();
    EXPECT_TRUE(status.startsWith("QAMdata.dta file not found !")) << status.toStdString();
    EXPECT_TRUE(status.contains("QAMdata.dta is not a regular file")) << status.toStdString();
    EXPECT_TRUE(status.contains("QAM_ch.ini is not a regular file")) << status.toStdString();
    EXPECT_EQ(formQ->state().store.channelName(1, 1), "Ch ? ");
    EXPECT_EQ(formQ->state().controllerPort, 56788);
}

class AllOnesStoreTest : public HostileFilesTest {
protected:
    void prepareWorkingFolder(testsupport::TempDir& dir) override {
        testsupport::writeBytes(dir.file("QAMdata.dta"), std::vector<std::uint8_t>(150000, 0xFF));
    }
};

TEST_F(AllOnesStoreTest, LoadsUsableValuesAndALaterSaveWritesAWholeFile) {
    EXPECT_TRUE(formQ->Label41->text().startsWith("QAMdata.dta file loaded !"));
    EXPECT_EQ(formQ->UpDown1->value(), 101);    // octet -1 cannot be part of an address
    EXPECT_EQ(formQ->state().currentModule, 1); // 0xFF is no module
    EXPECT_EQ(formQ->state().store.working().selected(1), 0);
    formQ->SaveSettingsandExit1Click();
    ASSERT_FALSE(formQ->state().imageStreamsAllocated); // saved, so it went on to exit
    const auto saved = testsupport::readBytes(storePath());
    ASSERT_EQ(saved.size(), 150000u);
    EXPECT_EQ(saved[122432], 101);
    EXPECT_EQ(saved[122439], 1);
}

} // namespace
