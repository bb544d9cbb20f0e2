// "Channel Planner..." of the TS Analyzer menu: the table for a typed rate, "Apply to Memory"
// through the editors (their clamps, store-backs and the inserter/remover coupling), the
// refusal in Reading Mode and the messages for inputs no channel takes.

#include "app/ui/WindowState.h"
#include "app/ui/SpeedButtonGroup.h"
#include "support/FormsFixture.h"
#include "ts/ui/ChannelPlannerWindow.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace tervane::testsupport {
namespace {

using settings::Field;

// SetUp finds the controls, shows the window and triggers the menu item, so every test starts with
// the planner found by objectName. Tests that store into memory must first call programmingMode.
class ChannelPlannerWindowTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        findControls();
        reveal();
        // The menu item must exist, carry this exact text and belong to the TS Analyzer menu. The
        // planner is looked up only after the trigger.
        auto* item = formQ->findChild<QAction*>("ChannelPlanner1");
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), "Channel Planner...");
        EXPECT_TRUE(TSAnalyzer1->actions().contains(item));
        item->trigger();
        planner = formQ->findChild<ts::ui::ChannelPlannerWindow*>("ChannelPlannerWindow");
        ASSERT_NE(planner, nullptr);
    }
    // Pressing SpeedButton2 in the mode group and running modeSwitch selects Programming Mode. The
    // assertion proves that parameter storing is enabled, which Apply to Memory needs.
    void programmingMode() {
        formQ->modeGroup->setDown(SpeedButton2);
        formQ->modeSwitch();
        ASSERT_TRUE(formQ->state().parameterStoringEnabled);
    }
    // The rate goes in as text, so a test can also pass negatives or words such as "fast".
    void plan(const QString& rate, double headroom = 10.0) {
        planner->PlannerRate->setText(rate);
        planner->PlannerHeadroom->setValue(headroom);
        planner->PlannerPlan->click();
    }
    // Rows are matched on column 0 (constellation) and column 1 (rate text). The result is -1 when
    // none matches, so callers assert it is not negative before using it.
    int rowOf(const QString& qam, const QString& rate) const {
        for (int r = 0; r < planner->PlannerTable->rowCount(); ++r)
            if (planner->PlannerTable->item(r, 0)->text() == qam && planner->PlannerTable->item(r, 1)->text() == rate)
                return r;
        return -1;
    }
    // Reads the memory that the current module has selected in the store's working set, which is
    // where Apply to Memory writes.
    settings::SettingsMemory memory() {
        const auto& set = formQ->state().store.working();
        return set.table.memory(formQ->state().currentModule, set.selected(formQ->state().currentModule));
    }
    ts::ui::ChannelPlannerWindow* planner = nullptr;

    // The window's controls the tests use, found by their objectName.
    void findControls() {
        ComboBox4 = find<QComboBox>("ComboBox4");
        Edit2 = find<QLineEdit>("Edit2");
        SpeedButton2 = find<QToolButton>("SpeedButton2");
        SpeedButton10 = find<QToolButton>("SpeedButton10");
        TSAnalyzer1 = find<QMenu>("TSAnalyzer1");
    }
    QComboBox* ComboBox4 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QToolButton *SpeedButton2 = nullptr, *SpeedButton10 = nullptr;
    QMenu* TSAnalyzer1 = nullptr;
};

// With 10 percent headroom, 34,000,000 bit/s puts 64QAM first. The 6900 kS/s row's column 2 equals
// 6,900,000 × 6 × 188/204 = 38,152,941 bit/s. Column 3 is then the load 34,000,000 / 38,152,941 =
// 89.1 percent. Programming Mode has to come first, or Apply to Memory stores nothing.
TEST_F(ChannelPlannerWindowTest, ApplyToMemoryWritesTheRowThroughTheEditors) {
    programmingMode();
    plan("34000000");
    ASSERT_TRUE(planner->ApplyToMemory->isEnabled());
    EXPECT_EQ(planner->PlannerTable->item(0, 0)->text(), "64QAM");
    EXPECT_FALSE(planner->PlannerReason->text().isEmpty());
    const int row = rowOf("64QAM", "6900 kS/s");
    ASSERT_GE(row, 0);
    EXPECT_EQ(planner->PlannerTable->item(row, 2)->text(), "38152941");
    EXPECT_EQ(planner->PlannerTable->item(row, 3)->text(), "89.1");
    EXPECT_EQ(planner->PlannerTable->item(row, 5)->text(), "5175000");

    planner->PlannerTable->selectRow(row);
    planner->ApplyToMemory->click();
    settings::SettingsMemory m = memory();
    EXPECT_EQ(m[Field::Constellation], 3);
    EXPECT_EQ(m[Field::SymbolRate], 6900);
    EXPECT_EQ(m[Field::NcoFrequency], 5175000);
    // A fixed-rate row sets both the inserter-on and the remover-off flag.
    EXPECT_EQ(m[Field::FecAndTsFlags] & (settings::kInserterOnFlag | settings::kRemoverOffFlag),
              settings::kInserterOnFlag | settings::kRemoverOffFlag);
    // The editors show what was stored: ComboBox4, Edit2's padded NCO text and SpeedButton10 for
    // the inserter.
    EXPECT_EQ(ComboBox4->currentIndex(), 2); // the 6900 preset, as show memory selects it
    EXPECT_EQ(Edit2->text(), "   5175000 Hz");
    EXPECT_TRUE(SpeedButton10->isChecked());

    // A rate between the presets goes in as "User Def"; an Auto row switches the inserter off.
    planner->PlannerTable->selectRow(0);
    planner->ApplyToMemory->click();
    // Row 0 carries 7230 kS/s, which is not a preset, so ComboBox4 moves to index 3.
    EXPECT_EQ(memory()[Field::SymbolRate], 7230);
    EXPECT_EQ(ComboBox4->currentIndex(), 3);
    // An Auto row stores the symbol rate with kAutoSymbolRateFlag set, and of the two flags only
    // remover-off remains.
    const int automatic = rowOf("64QAM", "Auto (6148 kS/s)");
    ASSERT_GE(automatic, 0);
    planner->PlannerTable->selectRow(automatic);
    planner->ApplyToMemory->click();
    m = memory();
    EXPECT_NE(m[Field::SymbolRate] & settings::kAutoSymbolRateFlag, 0);
    EXPECT_EQ(m[Field::FecAndTsFlags] & (settings::kInserterOnFlag | settings::kRemoverOffFlag),
              settings::kRemoverOffFlag);
}

// Without programmingMode the window stays in Reading Mode. Apply must leave the memory equal to
// the snapshot and show why in PlannerMessage.
TEST_F(ChannelPlannerWindowTest, ReadingModeStoresNothing) {
    const settings::SettingsMemory before = memory();
    plan("34000000");
    planner->ApplyToMemory->click();
    EXPECT_EQ(memory(), before);
    EXPECT_TRUE(planner->PlannerMessage->text().startsWith("Select the Programming Mode"))
        << planner->PlannerMessage->text().toStdString();
}

// Each case gives a rate text, a headroom and a fragment the message must contain: zero and
// negative rates, a rate too high for any channel, headroom above 90 and non-numeric text. None
// may fill the table or enable Apply.
TEST_F(ChannelPlannerWindowTest, InputsNoChannelTakesAreToldAndNothingIsPlanned) {
    for (const auto& [rate, headroom, expected] :
         std::vector<std::tuple<QString, double, QString>>{{"0", 10.0, "above 0"},
                                                           {"-5", 10.0, "above 0"},
                                                           {"90000000", 10.0, "beyond any channel"},
                                                           {"34000000", 95.0, "0 to 90"},
                                                           {"fast", 10.0, "type the data rate"}}) {
        plan(rate, headroom);
        EXPECT_EQ(planner->PlannerTable->rowCount(), 0) << rate.toStdString();
        EXPECT_FALSE(planner->ApplyToMemory->isEnabled());
        EXPECT_TRUE(planner->PlannerMessage->text().contains(expected))
            << planner->PlannerMessage->text().toStdString();
    }
    // No sample analysed yet: the planner says where the stream comes from.
    planner->PlannerFromSample->click();
    EXPECT_TRUE(planner->PlannerMessage->text().contains("No analysed sample"))
        << planner->PlannerMessage->text().toStdString();
}

} // namespace
} // namespace tervane::testsupport
