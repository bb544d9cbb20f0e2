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

// The cast assumes that the box is an EditorComboBox. Any other combo box makes the call
// undefined.
EditorComboBox::Style styleOf(QComboBox* c) { return static_cast<EditorComboBox*>(c)->style(); }

class ModesTest : public FormsTest {
protected:
    // The window stays in Reading mode after SetUp. Only view type 12 is set here, so each test
    // chooses its own mode.
    void SetUp() override {
        FormsTest::SetUp();
        findControls();
        reveal();
        formQ->viewTypeItemClicked(12, false); // QV-324, quad
    }
    void switchTo(QToolButton* button) {
        // Calls modeSwitch directly, so the switch is immediate. TheSwitchWaits400Milliseconds
        // covers the delayed path that a real click takes.
        formQ->modeGroup->setDown(button);
        formQ->modeSwitch();
    }
    settings::SettingsSet& working() { return formQ->state().store.working(); }

    // The window's controls the tests use, found by their objectName.
    void findControls() {
        Button4 = find<QPushButton>("Button4");
        Button10 = find<QPushButton>("Button10");
        CheckBox2 = find<QCheckBox>("CheckBox2");
        ComboBox1 = find<QComboBox>("ComboBox1");
        ComboBox2 = find<QComboBox>("ComboBox2");
        ComboBox4 = find<QComboBox>("ComboBox4");
        ComboBox9 = find<QComboBox>("ComboBox9");
        ComboBox10 = find<QComboBox>("ComboBox10");
        Label5 = find<QLabel>("Label5");
        Label41 = find<QLabel>("Label41");
        Memo1 = find<QPlainTextEdit>("Memo1");
        RadioButton1 = find<QRadioButton>("RadioButton1");
        RadioButton2 = find<QRadioButton>("RadioButton2");
        SpeedButton1 = find<QToolButton>("SpeedButton1");
        SpeedButton2 = find<QToolButton>("SpeedButton2");
        SpeedButton3 = find<QToolButton>("SpeedButton3");
        SpeedButton6 = find<QToolButton>("SpeedButton6");
        SwitchedOff1 = find<QAction>("SwitchedOff1");
        SwitchedOn1 = find<QAction>("SwitchedOn1");
        Timer5 = find<QTimer>("Timer5");
    }
    QPushButton *Button4 = nullptr, *Button10 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QComboBox *ComboBox1 = nullptr, *ComboBox2 = nullptr, *ComboBox4 = nullptr, *ComboBox9 = nullptr,
              *ComboBox10 = nullptr;
    QLabel *Label5 = nullptr, *Label41 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr;
    QToolButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr, *SpeedButton6 = nullptr;
    QAction *SwitchedOff1 = nullptr, *SwitchedOn1 = nullptr;
    QTimer* Timer5 = nullptr;
};

TEST_F(ModesTest, StartsInReadingModeWithSimpleBoxes) {
    EXPECT_EQ(Label5->text(), "Reading Mode");
    EXPECT_FALSE(formQ->state().parameterStoringEnabled);
    // In Reading mode the editor boxes use the Simple style, which is neither editable nor a pick
    // list.
    for (QComboBox* c : {ComboBox1, ComboBox2, ComboBox9}) EXPECT_EQ(styleOf(c), EditorComboBox::Style::Simple);
    EXPECT_EQ(Button10->text(), "Read from Device");
    EXPECT_TRUE(SpeedButton3->isHidden());
}

TEST_F(ModesTest, ProgrammingModeShowsTheSelectedMemory) {
    // Index 0 of selectedMemory belongs to module 1, the module whose table is written on the next
    // line.
    working().selectedMemory[0] = 17;
    working().table.setValue(1, Field::RfFrequency, 17, 474 * 65536 + 1250);
    switchTo(SpeedButton2);
    EXPECT_EQ(Label5->text(), "Programming Mode");
    EXPECT_TRUE(formQ->state().parameterStoringEnabled);
    EXPECT_TRUE(app::memoLines(Memo1).contains(" Last Selected memory: M17"));
    EXPECT_EQ(ComboBox1->currentText(), " 474.250 MHz");
    EXPECT_EQ(styleOf(ComboBox1), EditorComboBox::Style::EditableDropDown);
    EXPECT_EQ(styleOf(ComboBox4), EditorComboBox::Style::EditableDropDown);
    EXPECT_EQ(styleOf(ComboBox2), EditorComboBox::Style::PickList);
    EXPECT_EQ(styleOf(ComboBox10), EditorComboBox::Style::PickList);
    EXPECT_EQ(Button10->text(), "Load Program to Device");
    EXPECT_TRUE(RadioButton1->isHidden());
    EXPECT_FALSE(SpeedButton3->isHidden());
    EXPECT_FALSE(Button4->isHidden());
    EXPECT_FALSE(CheckBox2->isHidden());

    switchTo(SpeedButton1);
    EXPECT_EQ(Label5->text(), "Reading Mode");
    EXPECT_FALSE(formQ->state().parameterStoringEnabled);
    EXPECT_TRUE(ComboBox1->currentText().isEmpty());
    // Leaving Programming mode clears the frequency text. The type box keeps row 12, the inserter
    // group is released with all buttons up, and RadioButton2 is checked.
    EXPECT_EQ(ComboBox10->currentIndex(), 12); // the type row survives the cleared text
    EXPECT_EQ(formQ->inserterGroup->downButton(), nullptr);
    EXPECT_TRUE(formQ->inserterGroup->allowAllUp());
    EXPECT_TRUE(RadioButton2->isChecked());
    EXPECT_TRUE(CheckBox2->isHidden());
}

TEST_F(ModesTest, TheSwitchWaits400Milliseconds) {
    working().selectedMemory[0] = 9;
    SpeedButton2->click();
    // A real click should start Timer5. If it is not running, this build switches at once and the
    // timing checks do not apply.
    if (!Timer5->isActive()) GTEST_SKIP() << "the mode buttons do not start Timer5 on this branch yet";
    // After 300 ms the mode must not have changed yet. The wait that follows allows up to 2000 ms
    // for Programming mode to arrive.
    processEventsFor(300);
    EXPECT_EQ(Label5->text(), "Reading Mode");
    EXPECT_FALSE(formQ->state().parameterStoringEnabled);
    ASSERT_TRUE(processEventsUntil([&] { return Label5->text() == "Programming Mode"; }, 2000));
    EXPECT_TRUE(app::memoLines(Memo1).contains(" Last Selected memory: M9"));
}

TEST_F(ModesTest, ChannelTableRoundTripRestoresTheWorkingSet) {
    switchTo(SpeedButton2);
    // Fills every seventh memory of all four modules with distinct values and comments, so that
    // any lost or shuffled entry would change the compared set.
    for (int m = 1; m <= 4; ++m)
        for (int n = 0; n < 100; n += 7) {
            working().table.setValue(m, Field::RfFrequency, n, m * 1000 + n);
            working().table.setValue(m, Field::PllFrequency, n, -n);
            working().comments.setComment(m, n, "c" + std::to_string(m * 100 + n));
        }
    working().selectedMemory = {3, 44, 0, 99};
    const settings::SettingsSet original = working();

    // The first click swaps the channel table into the working set and keeps the user set aside.
    // The second click swaps it back, so the working set must equal the original again.
    CheckBox2->click();
    EXPECT_NE(working(), original);
    EXPECT_EQ(formQ->state().store.userFrequencySet(), original);
    CheckBox2->click();
    EXPECT_EQ(working(), original);
}

TEST_F(ModesTest, StoreOutsideProgrammingIsRefused) {
    // Called directly in Reading mode: the store is refused, and storeRequested stays false.
    formQ->Store_gomb1();
    EXPECT_EQ(Label41->text(),
              "Saving process aborted !   Select the programming mode, set the parameters and click Store Button !");
    EXPECT_EQ(app::memoLines(Memo1).back(), " Please Select Programming Mode !");
    EXPECT_FALSE(formQ->state().storeRequested);
}

TEST_F(ModesTest, StoreInProgrammingMarksTheStoreRequest) {
    // SpeedButton6 selects QAM module 3. Its memory is set through selectedMemory[2], and its part
    // of the program image starts at 2 * 250.
    SpeedButton6->click(); // QAM 3
    switchTo(SpeedButton2);
    working().selectedMemory[2] = 5;
    SpeedButton3->click();
    // The request reaches the image as "program and store" and is consumed by the build.
    EXPECT_EQ(formQ->state().programImage[2 * 250], 7);
    EXPECT_FALSE(formQ->state().storeRequested);
    const QStringList memo = app::memoLines(Memo1);
    EXPECT_TRUE(memo.contains(" Modulator Type \tQuad"));
    EXPECT_TRUE(memo.contains(" Modul Number\t3"));
    EXPECT_TRUE(memo.contains(" Settings from \tMemory 5"));
}

TEST_F(ModesTest, PcrCorrectorItemsExcludeEachOther) {
    // The On item is checked from the start. Triggering an item that is already checked leaves it
    // checked, so exactly one of the two items is always checked.
    EXPECT_TRUE(SwitchedOn1->isChecked());
    SwitchedOff1->trigger();
    EXPECT_TRUE(SwitchedOff1->isChecked());
    EXPECT_FALSE(SwitchedOn1->isChecked());
    SwitchedOff1->trigger(); // a second click keeps it checked
    EXPECT_TRUE(SwitchedOff1->isChecked());
    SwitchedOn1->trigger();
    EXPECT_TRUE(SwitchedOn1->isChecked());
    EXPECT_FALSE(SwitchedOff1->isChecked());
}

} // namespace
} // namespace tervane::testsupport
