// "Verify after Programming": after the acknowledgement one Read Data, its lines after the
// programming lines in Memo1 and the verdict in Label41, against a simulated device that takes
// everything or ignores the symbol rate.

#include "link/ui/LinkWindowTest.h"

#include "app/ui/Controllers.h"
#include "app/ui/WindowState.h"
#include "app/ui/SpeedButtonGroup.h"
#include "link/ui/VerifiedProgramming.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

namespace tervane::testsupport {
namespace {

using settings::Field;

class VerifiedProgrammingTest : public LinkWindowTest {
protected:
    // The fields listed in m_ignored are the ones the simulated device receives but does not
    // apply, so a later read returns the device's own value for them.
    sim::SimOptions simOptions() const override {
        sim::SimOptions o;
        o.misbehaviour.ignoredProgramFields = m_ignored;
        return o;
    }
    // Memory 7: 474.250 MHz, 256QAM at 6875 kS/s, inserter and remover on; then Load Data.
    [[nodiscard]] bool program() {
        settings::SettingsMemory m;
        // The whole megahertz sit above the low 16 bits: 474 * 65536 + 1250 = 31065314.
        m[Field::RfFrequency] = 474 * 65536 + 1250;
        m[Field::Constellation] = 5;
        m[Field::SymbolRate] = 6875;
        m[Field::IfFrequency] = 36150;
        m[Field::RollOff] = 1;
        m[Field::FecAndTsFlags] = settings::kInserterOnFlag;
        m[Field::Interleaving] = 5;
        m[Field::DeburstFifo] = 11;
        m[Field::NcoFrequency] = 6875000;
        m[Field::RfLevel] = 60;
        formQ->state().store.working().table.setMemory(1, 7, m);
        formQ->state().store.working().selectedMemory[0] = 7;
        // showMemory loads memory 7 into the editors, and the SpeedButton2 press selects
        // programming mode, so Button10 sends these settings as Load Data.
        formQ->controllers().editors->showMemory();
        formQ->modeGroup->setDown(formQ->SpeedButton2);
        formQ->Button10->click();
        // The function returns true only when the first frame has arrived and Timer4 has finished,
        // which includes the verifying read when it is switched on.
        return peer->waitForReceived(1) && waitIdle(formQ->Timer4);
    }
    QStringList memo() const { return app::memoLines(formQ->Memo1); }

    std::vector<config::ProgrammedField> m_ignored;
};

TEST_F(VerifiedProgrammingTest, TheDeviceMenuOffersItCheckedAndAVerifiedDeviceSaysSo) {
    auto* menu = formQ->menuBar()->findChild<QMenu*>("Device1");
    ASSERT_NE(menu, nullptr);
    auto* item = formQ->findChild<QAction*>("VerifyafterProgramming1");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "Verify after Programming");
    EXPECT_TRUE(item->isChecked());

    ASSERT_TRUE(program());
    const std::vector<Bytes> received = peer->received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].size(), 1042u);
    // The two frames are the 1042-byte Load Data and then the 18-byte Read Data that verifies it.
    EXPECT_EQ(received[1].size(), 18u); // Read Data, once: no repeated reading
    EXPECT_FALSE(formQ->Timer2->isActive());
    const QStringList lines = memo();
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines.mid(lines.size() - 4).join("|").toStdString(),
              " Send Load Program command| | Verify Device Settings| Device settings verified.");
    EXPECT_EQ(statusLine(), "Device settings verified.");
}

class IgnoringDevice : public VerifiedProgrammingTest {
protected:
    void SetUp() override {
        // m_ignored is filled before the base SetUp is called, so it is already set by the time
        // the fixture can ask simOptions for the device's options.
        m_ignored = {config::ProgrammedField::SymbolRate};
        VerifiedProgrammingTest::SetUp();
    }
};

TEST_F(IgnoringDevice, EachFieldNotTakenGetsALineWithBothValues) {
    ASSERT_TRUE(program());
    // The ignoring device keeps 6900 kS/s, so the line shows both the value sent and the value
    // read back.
    EXPECT_EQ(memo().last(), " Symbol Rate\tsent 6875 kS/s, device 6900 kS/s");
    EXPECT_EQ(statusLine(), "Device settings not verified: the device did not take Symbol Rate !");
}

TEST_F(VerifiedProgrammingTest, UncheckedItOnlyPrograms) {
    link::ui::verifiedProgramming(*formQ).action()->setChecked(false);
    ASSERT_TRUE(program());
    // With verification off, only the Load Data frame reaches the device.
    EXPECT_EQ(peer->received().size(), 1u);
    EXPECT_EQ(statusLine(), "Device Programming process succesfully finished.");
}

} // namespace
} // namespace tervane::testsupport
