// The external-program, help, web-site and about items of the main window, with the shell
// replaced so nothing is started, and the factory-mode switch on the about box's version line.

#include "auxiliary/ui/Shell.h"
#include "auxiliary/ui/TAboutBox.h"
#include "support/FormsFixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <filesystem>

namespace tervane::auxiliary {
namespace {

// The shell is replaced so starting a program or opening a URL is only recorded, and program
// lookup uses the fields below.
class Menus : public testsupport::FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        reveal();
        // Each start is recorded as the program, a space and the space-joined arguments, and
        // answers startSucceeds.
        shell().startDetached = [this](const QString& program, const QStringList& arguments, const QString&) {
            started << program + " " + arguments.join(' ');
            return startSucceeds;
        };
        shell().openUrl = [this](const QUrl& url) {
            opened << url;
            return true;
        };
        // Only names in onPath are found, and no file exists, so no program can be found under
        // wine.
        shell().launchEnvironment = [this] {
            LaunchEnvironment e;
            e.findOnPath = [this](std::string_view c) -> std::optional<std::string> {
                if (!onPath.contains(QString::fromLatin1(c.data(), static_cast<qsizetype>(c.size()))))
                    return std::nullopt;
                return "/usr/bin/" + std::string(c);
            };
            e.isFile = [](const std::string&) { return false; };
            e.winePrefix = "/nowhere/.wine";
            return e;
        };
    }
    void TearDown() override {
        // The shell is restored before the base fixture tears down the windows.
        resetShell();
        FormsTest::TearDown();
    }
    // Creates the Help folder under the test folder and writes a file with a PDF header under the
    // given name.
    void placeHelp(const char* name) {
        std::filesystem::create_directories(folder.file("Help"));
        testsupport::writeText(folder.file(std::string("Help/") + name), "%PDF-1.4\n");
    }
    // A left press at (5,5) then its release are sent straight to the version label, making one
    // click.
    void clickVersion() {
        QLabel* version = windows->AboutBox->Version;
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), version->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), version->mapToGlobal(QPointF(5, 5)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(version, &press);
        QCoreApplication::sendEvent(version, &release);
    }

    QStringList started;
    QList<QUrl> opened;
    QStringList onPath;
    bool startSucceeds = true;
};

TEST_F(Menus, ProgramItemsReportFoundAndMissing) {
    onPath = {"vlc"};
    formQ->programItems[1]->trigger();
    EXPECT_EQ(formQ->Label41->text(), "VLC Media Player software is running.");
    // A start with no arguments is recorded with a trailing space.
    EXPECT_EQ(started, QStringList{"/usr/bin/vlc "});

    formQ->programItems[3]->trigger(); // no wireshark, no wine
    EXPECT_EQ(formQ->Label41->text(), "Wireshark (Wireshark.exe) software not found !");
    formQ->programItems[0]->trigger();
    EXPECT_EQ(formQ->Label41->text(), "QS-881B Lumatrace software not found !");
    // Programs that are not found are never started, so the count stays at one.
    EXPECT_EQ(started.size(), 1);

    // With the shell refusing to start, a found program reports the same not-found text as a
    // missing one.
    startSucceeds = false; // found, but the system would not start it
    formQ->programItems[1]->trigger();
    EXPECT_EQ(formQ->Label41->text(), "VLC Media Player (vlc.exe) software not found !");
}

TEST_F(Menus, LanguageItemsChooseTheHelpDocument) {
    placeHelp("310Help_a.pdf");
    placeHelp("TSMoIP-m.pdf");
    // English is the checked language at start.
    EXPECT_TRUE(formQ->English1->isChecked());
    EXPECT_FALSE(formQ->Magyar1->isChecked());

    formQ->Label41->setText("an earlier message");
    formQ->QAMModulatorHelp1->trigger();
    EXPECT_EQ(formQ->Label41->text(), ""); // success clears it
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toLocalFile(), QString::fromStdString(folder.file("Help/310Help_a.pdf")));

    formQ->TransportStreamManagingoverIP1->trigger(); // English one missing
    EXPECT_EQ(formQ->Label41->text(), "Cannot open: TSMoIP-a.pdf !");

    formQ->Magyar1->trigger();
    EXPECT_FALSE(formQ->English1->isChecked());
    EXPECT_TRUE(formQ->Magyar1->isChecked());
    // The language items behave as a pair: triggering the checked one leaves it checked.
    formQ->Magyar1->trigger(); // a second click keeps it chosen
    EXPECT_TRUE(formQ->Magyar1->isChecked());

    formQ->QAMModulatorHelp1->trigger(); // Hungarian one missing
    EXPECT_EQ(formQ->Label41->text(), "Cannot open: 310Help_ .pdf !");
    formQ->TransportStreamManagingoverIP1->trigger();
    EXPECT_EQ(formQ->Label41->text(), "");
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[1].toLocalFile().endsWith("/Help/TSMoIP-m.pdf"));

    formQ->English1->trigger();
    EXPECT_TRUE(formQ->English1->isChecked());
    EXPECT_FALSE(formQ->Magyar1->isChecked());
}

TEST_F(Menus, WebSiteOpensTheMakersAddressAndLeavesTheStatusLine) {
    formQ->Label41->setText("kept");
    formQ->WebSite1->trigger();
    ASSERT_EQ(opened.size(), 1);
    // Opening the site does not touch the status line.
    EXPECT_EQ(opened[0], QUrl("https://www.quorvane.com"));
    EXPECT_EQ(formQ->Label41->text(), "kept");
}

// The main window is re-enabled however the box closes: OK, title-bar close or Escape.
TEST_F(Menus, AboutBoxDisablesTheMainWindowUntilClosed) {
    TAboutBox* box = windows->AboutBox;
    formQ->QS3101->trigger();
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(formQ->isEnabled());
    box->OKButton->click();
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(formQ->isEnabled());

    formQ->QS3101->trigger();
    box->close();
    EXPECT_TRUE(formQ->isEnabled());

    formQ->QS3101->trigger();
    ASSERT_FALSE(formQ->isEnabled());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &escape);
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(formQ->isEnabled());
}

// Each click on the version line toggles factory mode, which changes the version text and shows or
// hides Button6.
TEST_F(Menus, TwoClicksOnTheVersionLineToggleFactoryModeBack) {
    TAboutBox* box = windows->AboutBox;
    formQ->QS3101->trigger();
    ASSERT_FALSE(formQ->state().factoryMode);
    EXPECT_TRUE(formQ->Button6->isHidden());

    clickVersion();
    EXPECT_TRUE(formQ->state().factoryMode);
    EXPECT_EQ(box->Version->text(), "Version Number :    V 1.03 - Factory Settings");
    EXPECT_FALSE(formQ->Button6->isHidden());

    clickVersion();
    EXPECT_FALSE(formQ->state().factoryMode);
    EXPECT_EQ(box->Version->text(), "Version Number :    V 1.03");
    EXPECT_TRUE(formQ->Button6->isHidden());
    box->OKButton->click();
}

} // namespace
} // namespace tervane::auxiliary
