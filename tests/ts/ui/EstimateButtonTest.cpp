// The estimate button gathers its inputs from the window and writes the estimate into Memo1;
// the service-information button shows the hidden memo there.
#include "app/ui/WindowState.h"
#include "app/ui/WindowHelpers.h"
#include "support/FormsFixture.h"
#include "ts/ui/ProgramReportTable.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

using namespace tervane;
using settings::Field;

// The report table comes from a free function rather than the window, so SetUp and TearDown clear
// it to keep one test's analysis from reaching the next.
class EstimateButtonTest : public testsupport::FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        findControls();
        reveal();
        ts::ui::programReportTable().clear();
    }
    void TearDown() override {
        ts::ui::programReportTable().clear();
        FormsTest::TearDown();
    }

    // Chooses an item without running the editors' handlers, which would store into the memory.
    static void choose(QComboBox* combo, int index) {
        // The blocker silences signals only until the function returns. Placeholder items are
        // added first, so the index exists even in a short combo.
        const QSignalBlocker blocker(combo);
        while (combo->count() <= index) combo->addItem(QString("item %1").arg(combo->count()));
        combo->setCurrentIndex(index);
    }
    static void press(QToolButton* button, bool down) {
        // setChecked runs under a blocker, so no toggle handler stores into memory.
        const QSignalBlocker blocker(button);
        button->setChecked(down);
    }

    // What the analysis of a 38 Mbit/s stream of 188-byte packets leaves behind.
    static void analysedSample(std::int32_t packetSize, std::int32_t bitRate) {
        auto& table = ts::ui::programReportTable();
        table[ts::kSyncRecord].name.assign("SYN");
        table[ts::kSyncRecord].values[0] = packetSize;
        table[ts::kSyncRecord].values[3] = 1000;
        table[ts::kSyncRecord].values[4] = bitRate;
        table[ts::kNullRecord].values[3] = 100;
    }

    QStringList memo() const { return app::memoLines(Memo1); }

    // The window's controls the tests use, found by their objectName.
    void findControls() {
        Button3 = find<QPushButton>("Button3");
        ComboBox2 = find<QComboBox>("ComboBox2");
        ComboBox4 = find<QComboBox>("ComboBox4");
        Memo1 = find<QPlainTextEdit>("Memo1");
        Memo2 = find<QPlainTextEdit>("Memo2");
        SpeedButton5 = find<QToolButton>("SpeedButton5");
        SpeedButton10 = find<QToolButton>("SpeedButton10");
        ViewSinfoButton = find<QPushButton>("ViewSinfoButton");
    }
    QPushButton *Button3 = nullptr, *ViewSinfoButton = nullptr;
    QComboBox *ComboBox2 = nullptr, *ComboBox4 = nullptr;
    QPlainTextEdit *Memo1 = nullptr, *Memo2 = nullptr;
    QToolButton *SpeedButton5 = nullptr, *SpeedButton10 = nullptr;
};

// Indices as the tests use them: 3 picks 64QAM in ComboBox2, and 1 and 3 pick the 6875 preset and
// the user-defined entry in ComboBox4.
constexpr int k64Qam = 3;
constexpr int kSr6875 = 1;
constexpr int kSrUserDefined = 3;

// SR1 is traced as 38,000,000 × 204 / (188 × 6) = 6,872,340 symbols/s, so 6872 kS/s. SR2 is memory
// 0's 6875 without the Auto flag, so the difference is -3. The test expects the result OK followed
// by the auto-mode advice.
TEST_F(EstimateButtonTest, AnAnalysedStreamIsCheckedAgainstTheSelectedMemory) {
    analysedSample(188, 38'000'000);
    choose(ComboBox2, k64Qam);
    choose(ComboBox4, kSr6875);
    press(SpeedButton10, false);
    // Module 1, memory 0 without the Auto flag.
    auto& working = formQ->state().store.working();
    working.selectedMemory[0] = 0;
    working.table.setValue(1, Field::SymbolRate, 0, 6875);

    Button3->click();

    EXPECT_EQ(memo(), QStringList({" Estimated Symbol Rate", " ***************************************",
                                   " Packet Format \t188", " TS Data Rate \t38000000 Bit/s",
                                   " NPacket Inserter \tSwitched off", " NPacket Remover \tdo not care",
                                   " QAM Mode\t64QAM", " Symbol Rate from input data:", " SR1 (input) \t6872 kS/s", " ",
                                   " SRate from modulator settings:", " SR2 (modulator)\t6875 kS/s man",
                                   " SR1-SR2 \t-3 kS/s", " Result \t\tOK", " The auto mode is better !"}));
    // After the report, Memo1 shows no vertical scroll bar.
    EXPECT_EQ(Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

// With SpeedButton5 down, module 2 and its selected memory 7 are read, and the 9999 in module 1
// must not appear. With no analysis, SR1 is expected to equal the memory's 6666, so the difference
// is 0. The NCO line comes from pllHz, not ncoHz, because typeRow is 11.
TEST_F(EstimateButtonTest, ReadsTheModuleButtonsThePllTagAndTheInserter) {
    // No analysis, inserter on; type row 11 takes its frequency from the PLL editor's tag.
    press(SpeedButton5, true);
    press(SpeedButton10, true);
    choose(ComboBox2, k64Qam);
    choose(ComboBox4, kSrUserDefined);
    formQ->state().typeRow = 11;
    formQ->state().ncoHz = 1'000'000;
    formQ->state().pllHz = 5'000'000;
    auto& working = formQ->state().store.working();
    working.selectedMemory[1] = 7;
    // The Auto flag is OR-ed into the stored value, while the memo prints the bare 6666.
    working.table.setValue(2, Field::SymbolRate, 7, settings::kAutoSymbolRateFlag | 6666);
    working.table.setValue(1, Field::SymbolRate, 0, 9999); // module 1 must not be read

    Button3->click();

    const QStringList lines = memo();
    EXPECT_TRUE(lines.contains(" NPacket Inserter \tswitched On"));
    EXPECT_TRUE(lines.contains(" NCO frequency \t5000000 Hz"));
    EXPECT_TRUE(lines.contains(" SR1 (input) \t6666 kS/s"));
    EXPECT_TRUE(lines.contains(" SR2 (modulator)\t6666 kS/s man"));
    EXPECT_TRUE(lines.contains(" SR1-SR2 \t0 kS/s"));
    EXPECT_EQ(lines.back(), " Result \t\tOK"); // the Auto flag is set: no advice follows
}

// Memo1's old lines are dropped, and it ends up holding exactly Memo2's lines.
TEST_F(EstimateButtonTest, ServiceInformationReplacesTheReport) {
    app::memoAddLines(Memo1, {"old report"});
    app::memoClear(Memo2);
    app::memoAddLines(Memo2, {" ", " Service Information", " Provider \tA"});

    ViewSinfoButton->click();

    EXPECT_EQ(memo(), QStringList({" ", " Service Information", " Provider \tA"}));
}
