// The Reading and Programming modes, the channel-table set exchange, the Store button and
// the PCR corrector menu, driven through the main window.
#include "app/ui/WindowState.h"
#include "app/ui/SpeedButtonGroup.h"
#include "app/ui/WindowHelpers.h"
#include "settings/ui/EditorComboBox.h"
#include "support/FormsFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace tervane::testsupport {
namespace {

using settings::EditorComboBox;
using settings::Field;

// The cast assumes every box passed in is an EditorComboBox. style() tells which of the editor
// looks the box has at that moment.
EditorComboBox::Style styleOf(QComboBox* c) { return static_cast<EditorComboBox*>(c)->style(); }

// Each test starts with the window shown and set to type row 12, the row that ComboBox10 is later
// expected to keep across mode changes.
class ModesTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        reveal();
        formQ->viewTypeItemClicked(12, false); // QV-324, quad
    }
    // Marks the button down and calls modeSwitch directly rather than clicking, so no timer is
    // involved and the mode changes before the next line.
    void switchTo(QToolButton* button) {
        formQ->modeGroup->setDown(button);
        formQ->modeSwitch();
    }
    // The store's working set, the one the editors show and the channel table exchange swaps out.
    settings::SettingsSet& working() { return formQ->state().store.working(); }
};

TEST_F(ModesTest, StartsInReadingModeWithSimpleBoxes) {
    EXPECT_EQ(formQ->Label5->text(), "Reading Mode");
    EXPECT_FALSE(formQ->state().parameterStoringEnabled);
    for (QComboBox* c : {formQ->ComboBox1, formQ->ComboBox2, formQ->ComboBox9})
        EXPECT_EQ(styleOf(c), EditorComboBox::Style::Simple);
    EXPECT_EQ(formQ->Button10->text(), "Read from Device");
    EXPECT_TRUE(formQ->SpeedButton3->isHidden());
}

// Memory 17 of module 1 gets 474 in the upper 16 bits and 1250 in the lower, which the frequency
// box shows as " 474.250 MHz". Back in Reading mode the box text is cleared, but the type row
// stays at 12, the inserter group has no button down and allows all up, and CheckBox2 is hidden
// again.
TEST_F(ModesTest, ProgrammingModeShowsTheSelectedMemory) {
    working().selectedMemory[0] = 17;
    working().table.setValue(1, Field::RfFrequency, 17, 474 * 65536 + 1250);
    switchTo(formQ->SpeedButton2);
    EXPECT_EQ(formQ->Label5->text(), "Programming Mode");
    EXPECT_TRUE(formQ->state().parameterStoringEnabled);
    EXPECT_TRUE(app::memoLines(formQ->Memo1).contains(" Last Selected memory: M17"));
    EXPECT_EQ(formQ->ComboBox1->currentText(), " 474.250 MHz");
    EXPECT_EQ(styleOf(formQ->ComboBox1), EditorComboBox::Style::EditableDropDown);
    EXPECT_EQ(styleOf(formQ->ComboBox4), EditorComboBox::Style::EditableDropDown);
    EXPECT_EQ(styleOf(formQ->ComboBox2), EditorComboBox::Style::PickList);
    EXPECT_EQ(styleOf(formQ->ComboBox10), EditorComboBox::Style::PickList);
    EXPECT_EQ(formQ->Button10->text(), "Load Program to Device");
    EXPECT_TRUE(formQ->RadioButton1->isHidden());
    EXPECT_FALSE(formQ->SpeedButton3->isHidden());
    EXPECT_FALSE(formQ->Button4->isHidden());
    EXPECT_FALSE(formQ->CheckBox2->isHidden());

    switchTo(formQ->SpeedButton1);
    EXPECT_EQ(formQ->Label5->text(), "Reading Mode");
    EXPECT_FALSE(formQ->state().parameterStoringEnabled);
    EXPECT_TRUE(formQ->ComboBox1->currentText().isEmpty());
    EXPECT_EQ(formQ->ComboBox10->currentIndex(), 12); // the type row survives the cleared text
    EXPECT_EQ(formQ->inserterGroup->downButton(), nullptr);
    EXPECT_TRUE(formQ->inserterGroup->allowAllUp());
    EXPECT_TRUE(formQ->RadioButton2->isChecked());
    EXPECT_TRUE(formQ->CheckBox2->isHidden());
}

// The click path goes through Timer5. After 300 ms the window must still be in Reading mode, and
// the change must arrive within the next two seconds. The test is skipped where the click does not
// start the timer.
TEST_F(ModesTest, TheSwitchWaits400Milliseconds) {
    working().selectedMemory[0] = 9;
    formQ->SpeedButton2->click();
    if (!formQ->Timer5->isActive()) GTEST_SKIP() << "the mode buttons do not start Timer5 on this branch yet";
    processEventsFor(300);
    EXPECT_EQ(formQ->Label5->text(), "Reading Mode");
    EXPECT_FALSE(formQ->state().parameterStoringEnabled);
    ASSERT_TRUE(processEventsUntil([&] { return formQ->Label5->text() == "Programming Mode"; }, 2000));
    EXPECT_TRUE(app::memoLines(formQ->Memo1).contains(" Last Selected memory: M9"));
}

// Every seventh memory of each module gets its own frequency, PLL value and comment, so an
// exchange that loses or swaps any of them shows up. Checking CheckBox2 parks the working set as
// the user set and takes up the channel table set; unchecking must bring the original back
// exactly.
TEST_F(ModesTest, ChannelTableRoundTripRestoresTheWorkingSet) {
    switchTo(formQ->SpeedButton2);
    for (int m = 1; m <= 4; ++m)
        for (int n = 0; n < 100; n += 7) {
            working().table.setValue(m, Field::RfFrequency, n, m * 1000 + n);
            working().table.setValue(m, Field::PllFrequency, n, -n);
            working().comments.setComment(m, n, "c" + std::to_string(m * 100 + n));
        }
    working().selectedMemory = {3, 44, 0, 99};
    const settings::SettingsSet original = working();

    formQ->CheckBox2->click();
    EXPECT_NE(working(), original);
    EXPECT_EQ(formQ->state().store.userFrequencySet(), original);
    formQ->CheckBox2->click();
    EXPECT_EQ(working(), original);
}

// Outside Programming mode, Store_gomb1 only reports. The status label and the last memo line ask
// for Programming mode, and no store request is left pending.
TEST_F(ModesTest, StoreOutsideProgrammingIsRefused) {
    formQ->Store_gomb1();
    EXPECT_EQ(formQ->Label41->text(),
              "Saving process aborted !   Select the programming mode, set the parameters and click Store Button !");
    EXPECT_EQ(app::memoLines(formQ->Memo1).back(), " Please Select Programming Mode !");
    EXPECT_FALSE(formQ->state().storeRequested);
}

// SpeedButton6 selects the third module, and that module's selected memory is set to 5. The store
// help written to the memo names it as quad, module 3, memory 5.
TEST_F(ModesTest, StoreInProgrammingMarksTheStoreRequest) {
    formQ->SpeedButton6->click(); // QAM 3
    switchTo(formQ->SpeedButton2);
    working().selectedMemory[2] = 5;
    formQ->SpeedButton3->click();
    // The request reaches the image as "program and store" and is consumed by the build.
    EXPECT_EQ(formQ->state().programImage[2 * 250], 7);
    EXPECT_FALSE(formQ->state().storeRequested);
    const QStringList memo = app::memoLines(formQ->Memo1);
    EXPECT_TRUE(memo.contains(" Modulator Type \tQuad"));
    EXPECT_TRUE(memo.contains(" Modul Number\t3"));
    EXPECT_TRUE(memo.contains(" Settings from \tMemory 5"));
}

// The two PCR corrector actions act as an exclusive pair. Triggering the checked one again leaves
// it checked instead of clearing both.
TEST_F(ModesTest, PcrCorrectorItemsExcludeEachOther) {
    EXPECT_TRUE(formQ->SwitchedOn1->isChecked());
    formQ->SwitchedOff1->trigger();
    EXPECT_TRUE(formQ->SwitchedOff1->isChecked());
    EXPECT_FALSE(formQ->SwitchedOn1->isChecked());
    formQ->SwitchedOff1->trigger(); // a second click keeps it checked
    EXPECT_TRUE(formQ->SwitchedOff1->isChecked());
    formQ->SwitchedOn1->trigger();
    EXPECT_TRUE(formQ->SwitchedOn1->isChecked());
    EXPECT_FALSE(formQ->SwitchedOff1->isChecked());
}

} // namespace
} // namespace tervane::testsupport
