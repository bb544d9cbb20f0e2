// The parameter editors driven through the real widgets of the main window: typed fields,
// list picks, Store parameters, show memory and the memory list.
#include "app/ui/WindowState.h"
#include "app/ui/SpeedButtonGroup.h"
#include "app/ui/WindowHelpers.h"
#include "support/FormsFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QToolButton>

namespace tervane::testsupport {
namespace {

using settings::Field;

// Builds a key press with no modifiers and delivers it with sendEvent, which runs the target's
// handlers before returning; this is why the event can live on the stack and why tests can check
// results on the next line.
void pressKey(QObject* target, int key, const QString& text = QString()) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &event);
}

// Types a whole text into an editor and presses Enter.
void typeAndEnter(QComboBox* combo, const QString& text) {
    // setEditText fires no activated signal, so only the Return below reaches the window's Enter
    // handler. lineEdit() is null for a non-editable box, so this relies on the editable style
    // that SetUp's switch to Programming mode gives the editors.
    combo->setEditText(text);
    pressKey(combo->lineEdit(), Qt::Key_Return);
}
void typeAndEnter(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    pressKey(edit, Qt::Key_Return);
}

class EditorsTest : public FormsTest {
protected:
    // Order matters: the controls are looked up first, the view type is fixed to 5, and
    // Programming mode comes last so that edits are stored. ReadingModeClicksStoreNothing shows
    // that nothing is stored in Reading mode.
    void SetUp() override {
        FormsTest::SetUp();
        findControls();
        reveal();
        formQ->viewTypeItemClicked(5, false); // QV-315, single UHF
        enterProgramming();
    }
    void enterProgramming() {
        // Presses the mode button and calls modeSwitch directly, so the switch happens at once
        // instead of through the button's click path, which may wait on a timer (see the mode
        // tests).
        formQ->modeGroup->setDown(SpeedButton2);
        formQ->modeSwitch();
    }
    void enterReading() {
        formQ->modeGroup->setDown(SpeedButton1);
        formQ->modeSwitch();
    }
    settings::SettingsSet& working() { return formQ->state().store.working(); }
    // Reads the field for the current module at the memory that module has selected, so it always
    // follows the last selectMemory call.
    std::int32_t stored(Field f) {
        return working().table.value(formQ->state().currentModule, f, working().selected(formQ->state().currentModule));
    }
    void selectMemory(int n) { formQ->ComboBox1Click(n); }
    // A user pick of a list item: select it and run the combo's click handler.
    void pick(QComboBox* combo, int item) {
        // setCurrentIndex alone emits no activated signal, because Qt sends that only for user
        // actions. Emitting it by hand runs the same handler a real click would.
        combo->setCurrentIndex(item);
        emit combo->activated(item);
    }

    // The window's controls the tests use, found by their objectName.
    void findControls() {
        CheckBox2 = find<QCheckBox>("CheckBox2");
        ComboBox1 = find<QComboBox>("ComboBox1");
        ComboBox2 = find<QComboBox>("ComboBox2");
        ComboBox3 = find<QComboBox>("ComboBox3");
        ComboBox4 = find<QComboBox>("ComboBox4");
        ComboBox5 = find<QComboBox>("ComboBox5");
        ComboBox6 = find<QComboBox>("ComboBox6");
        ComboBox7 = find<QComboBox>("ComboBox7");
        ComboBox8 = find<QComboBox>("ComboBox8");
        ComboBox9 = find<QComboBox>("ComboBox9");
        Edit1 = find<QLineEdit>("Edit1");
        Edit2 = find<QLineEdit>("Edit2");
        Edit3 = find<QLineEdit>("Edit3");
        Gauge1 = find<QProgressBar>("Gauge1");
        Label30 = find<QLabel>("Label30");
        Label31 = find<QLabel>("Label31");
        Memo1 = find<QPlainTextEdit>("Memo1");
        Panel11 = find<QLabel>("Panel11");
        SpeedButton1 = find<QToolButton>("SpeedButton1");
        SpeedButton2 = find<QToolButton>("SpeedButton2");
        SpeedButton8 = find<QToolButton>("SpeedButton8");
        SpeedButton9 = find<QToolButton>("SpeedButton9");
        SpeedButton10 = find<QToolButton>("SpeedButton10");
        SpeedButton11 = find<QToolButton>("SpeedButton11");
        UpDown2 = find<QSpinBox>("UpDown2");
    }
    QCheckBox* CheckBox2 = nullptr;
    QComboBox *ComboBox1 = nullptr, *ComboBox2 = nullptr, *ComboBox3 = nullptr, *ComboBox4 = nullptr,
              *ComboBox5 = nullptr, *ComboBox6 = nullptr, *ComboBox7 = nullptr, *ComboBox8 = nullptr,
              *ComboBox9 = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QLabel *Label30 = nullptr, *Label31 = nullptr, *Panel11 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QToolButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton8 = nullptr, *SpeedButton9 = nullptr,
                *SpeedButton10 = nullptr, *SpeedButton11 = nullptr;
    QSpinBox* UpDown2 = nullptr;
};

// One typed RF frequency: the text typed into the box, the text the box shows afterwards, and the
// table value. The value holds whole MHz in its upper 16 bits and 1000 plus the thousandths in the
// lower ones, so "474.25" becomes 474 * 65536 + 1250.
struct RfCase {
    const char* typed;
    const char* shown;
    std::int32_t stored;
};
class TypedRfFrequency : public EditorsTest, public ::testing::WithParamInterface<RfCase> {};

TEST_P(TypedRfFrequency, ClampsShowsAndStores) {
    selectMemory(3);
    typeAndEnter(ComboBox1, GetParam().typed);
    EXPECT_EQ(ComboBox1->currentText(), GetParam().shown);
    EXPECT_EQ(stored(Field::RfFrequency), GetParam().stored);
    // The band check runs last and repaints the box: plain inside the UHF band, red outside.
    const std::int32_t mhz = GetParam().stored >> 16;
    EXPECT_EQ(app::colorOf(ComboBox1), (mhz >= 470 && mhz <= 862) ? 0xD1E9E9 : 0x4040FF);
}
// The cases cover a comma accepted as the decimal sign, a fraction cut to three digits, a trailing
// unit ignored, and clamping. "5" rises to the 10 MHz floor, "900" falls to the 862 MHz ceiling,
// and text with no digits also ends at the floor.
INSTANTIATE_TEST_SUITE_P(Texts, TypedRfFrequency,
                         ::testing::Values(RfCase{"474.25", " 474.250 MHz", 474 * 65536 + 1250},
                                           RfCase{"474", " 474.000 MHz", 474 * 65536 + 1000},
                                           RfCase{"474,5", " 474.500 MHz", 474 * 65536 + 1500},
                                           RfCase{"5", " 10.000 MHz", 10 * 65536 + 1000},
                                           RfCase{"900", " 862.000 MHz", 862 * 65536 + 1000},
                                           RfCase{"474.123456", " 474.123 MHz", 474 * 65536 + 1123},
                                           RfCase{"474.05 MHz", " 474.050 MHz", 474 * 65536 + 1050},
                                           RfCase{"no digits", " 10.000 MHz", 10 * 65536 + 1000}));

// Any key other than Enter only recolours the field. Comparing the whole working set proves that
// nothing, in any field, was written.
TEST_F(EditorsTest, KeysOtherThanEnterOnlyColourTheField) {
    selectMemory(2);
    const settings::SettingsSet before = working();
    pressKey(ComboBox1->lineEdit(), Qt::Key_4, "4");
    EXPECT_EQ(app::colorOf(ComboBox1), 0x00F0F0);
    pressKey(Edit2, Qt::Key_1, "1");
    EXPECT_EQ(app::colorOf(Edit2), 0x00F0F0);
    EXPECT_EQ(working(), before);
}

// With CheckBox2 on, the working set is the channel table. A typed frequency is refused, and the
// memo asks the user to pick from the table instead.
TEST_F(EditorsTest, WithTheChannelTableTypingChangesNoMemory) {
    CheckBox2->click();
    ASSERT_TRUE(CheckBox2->isChecked());
    selectMemory(4);
    const settings::SettingsSet before = working();
    typeAndEnter(ComboBox1, "123.456");
    EXPECT_EQ(working(), before);
    EXPECT_EQ(app::memoLines(Memo1).front(), " Write Channel Frequency");
    EXPECT_EQ(app::memoLines(Memo1).back(), " Select a value from Channel Table !");
}

class EditorsWithChannelNames : public EditorsTest {
protected:
    // Writes the channel table into the fixture's working folder before the window reads it. The
    // single 0xE4 byte is the Windows-1252 form of the accented letter.
    void prepareWorkingFolder(TempDir& dir) override {
        // "Kanäl" in Windows-1252, as the table is written on the device's home system.
        writeText(dir.file("QAM_ch.ini"), "[Channel Table_1 (kHz)]\r\nCh4_name=Kan\xE4l\r\nCh4_freq=474000\r\n");
    }
};

TEST_F(EditorsWithChannelNames, AccentedChannelNamesShowInTheBoxAndItsList) {
    CheckBox2->click();
    ASSERT_TRUE(CheckBox2->isChecked());
    selectMemory(4);
    // The shown text is a leading space, the decoded name and then the frequency from the 474000
    // kHz entry as 474.000. This proves the Windows-1252 byte was turned into the Unicode letter.
    EXPECT_EQ(ComboBox1->currentText(), QStringLiteral(" Kan\u00E4l474.000"));
    formQ->comboDroppedDown(ComboBox1); // the list is rebuilt before it opens
    EXPECT_EQ(ComboBox1->itemText(4), QStringLiteral(" Kan\u00E4l474.000"));
}

TEST_F(EditorsTest, TypedIfSubstitutesOutOfBandValues) {
    selectMemory(5);
    // 28000 and 43000 fall outside the accepted IF range and are replaced by 36150, while 41000 is
    // kept as typed. The box shows the stored value, not the typed one.
    for (const auto& [typed, expected] : {std::pair{"28000", 36150}, {"43000", 36150}, {"41000", 41000}}) {
        typeAndEnter(ComboBox5, typed);
        EXPECT_EQ(stored(Field::IfFrequency), expected) << typed;
        EXPECT_EQ(ComboBox5->currentText(), QString("     %1  kHz").arg(expected));
    }
}

TEST_F(EditorsTest, TypedSymbolRateClampsAndRebuildsTheList) {
    selectMemory(5);
    // Picks preset 1 first, so the typed rate below replaces a preset and the list must gain a
    // user entry.
    pick(ComboBox4, 1);
    // 7500 is above the ceiling and is stored as 7230. The list is rebuilt so that index 3 is the
    // "User Def" entry with that rate. The typed 900 then rises to the 950 floor, and the box
    // stays plain.
    typeAndEnter(ComboBox4, "7500");
    EXPECT_EQ(stored(Field::SymbolRate), 7230);
    EXPECT_EQ(ComboBox4->currentIndex(), 3);
    EXPECT_EQ(ComboBox4->itemText(3), " User Def 7230");
    typeAndEnter(ComboBox4, "900");
    EXPECT_EQ(stored(Field::SymbolRate), 950);
    EXPECT_EQ(app::colorOf(ComboBox4), 0xD1E9E9);
}

TEST_F(EditorsTest, AutoAfterAPresetKeepsTheRateAndShowsAuto) {
    selectMemory(6);
    pick(ComboBox4, 1);
    EXPECT_EQ(stored(Field::SymbolRate), 6875);
    pick(ComboBox4, 0);
    // Auto keeps the preset rate of 6875 and ORs the flag 0x2000000 onto it. Selecting another
    // memory and then memory 6 again reloads the box from the store, which turns the flag back
    // into the Auto item at index 0.
    EXPECT_EQ(stored(Field::SymbolRate), 0x2000000 | 6875);
    selectMemory(1);
    selectMemory(6);
    EXPECT_EQ(ComboBox4->currentText(), "  Auto  (default)");
    EXPECT_EQ(ComboBox4->currentIndex(), 0);
}

TEST_F(EditorsTest, TypedNcoClampsAndReportsTheRates) {
    selectMemory(7);
    // The constellation is picked before the NCO is typed, because the memo's symbol-rate line
    // depends on both. 64QAM with 7100000 Hz is reported as 9466 kS/s.
    pick(ComboBox2, 3); // 64QAM
    // 8000000 is above the ceiling and clamps to 7100000 both in the table and in the window
    // state. Non-numeric text such as "none" falls to the 950000 floor.
    typeAndEnter(Edit2, "8000000");
    EXPECT_EQ(stored(Field::NcoFrequency), 7100000);
    EXPECT_EQ(formQ->state().ncoHz, 7100000);
    EXPECT_EQ(Edit2->text(), "   7100000 Hz");
    const QStringList memo = app::memoLines(Memo1);
    EXPECT_EQ(memo.front(), " Set NCO Frequency");
    EXPECT_TRUE(memo.contains(" NCO frequency\t7100000 Hz"));
    EXPECT_TRUE(memo.contains(" Constellation\t64QAM"));
    EXPECT_EQ(memo.back(), " Symbol Rate\t9466 kS/s");
    typeAndEnter(Edit2, "none");
    EXPECT_EQ(stored(Field::NcoFrequency), 950000);
}

TEST_F(EditorsTest, TypedPllStoresWhatTheSynthesizerReaches) {
    // View type 11 brings up the PLL field. The stored value is the frequency the synthesizer
    // reaches, which for these inputs equals the clamped value: 12 rises to 950000.
    formQ->viewTypeItemClicked(11, false); // IP input: the PLL field shows
    selectMemory(8);
    typeAndEnter(Edit3, "7100000");
    EXPECT_EQ(stored(Field::PllFrequency), 7100000);
    EXPECT_EQ(Edit3->text(), "   7100000 Hz");
    typeAndEnter(Edit3, "12");
    EXPECT_EQ(stored(Field::PllFrequency), 950000); // clamped, and 950 kHz is reached exactly
    EXPECT_EQ(formQ->state().pllHz, 950000);
    EXPECT_EQ(app::memoLines(Memo1).front(), " Set PLL Frequency");
    EXPECT_TRUE(app::memoLines(Memo1).contains(" PLL frequency\t950000 Hz"));
}

TEST_F(EditorsTest, CommentIsCutToOneHundredCharacters) {
    selectMemory(9);
    // 150 characters are cut to the first 100. Selecting memory 1 and then memory 9 again proves
    // that the cut text was stored and did not just stay in the widget.
    typeAndEnter(Edit1, QString(150, 'a'));
    EXPECT_EQ(working().comments.comment(1, 9), std::string(100, 'a'));
    EXPECT_EQ(app::colorOf(Edit1), 0xD0F0F0);
    selectMemory(1);
    selectMemory(9);
    EXPECT_EQ(Edit1->text(), QString(100, 'a'));
}

TEST_F(EditorsTest, RfLevelOnADbuvTypeStopsAt72) {
    formQ->viewTypeItemClicked(12, false); // QV-324, quad: dBuV
    selectMemory(10);
    // On this dBuV type each code step is 0.5 dB above 85 dBuV: 41 gives 85 + 20.5 = 105.5, and 72
    // gives 85 + 36 = 121.0. stepUp at 72 does not move the box or the stored code past 72.
    UpDown2->setValue(41);
    EXPECT_EQ(Label30->text(), "RF Level:  105.5 dBuV");
    EXPECT_EQ(Gauge1->value(), 70);
    EXPECT_EQ(stored(Field::RfLevel), 41);
    UpDown2->setValue(72);
    UpDown2->stepUp();
    EXPECT_EQ(UpDown2->value(), 72);
    EXPECT_EQ(stored(Field::RfLevel), 72);
    EXPECT_EQ(Label30->text(), "RF Level:  121.0 dBuV");

    // Back on view type 5 the level is shown as a raw code, and 200 is accepted and stored
    // unchanged.
    formQ->viewTypeItemClicked(5, false);
    UpDown2->setValue(200);
    EXPECT_EQ(Label30->text(), "RF Level Code:  200");
    EXPECT_EQ(stored(Field::RfLevel), 200);
}

TEST_F(EditorsTest, StoreParametersTakesEveryControl) {
    selectMemory(11);
    // These boxes are set without firing their handlers. The single pick on ComboBox2 then stores
    // every control at once, so each field below reflects the widgets and not only the
    // constellation.
    ComboBox3->setCurrentIndex(2);
    ComboBox6->setCurrentIndex(1);
    ComboBox8->setCurrentIndex(7);
    ComboBox9->setCurrentIndex(15);
    ComboBox7->setCurrentIndex(1);
    // 44000 is an out-of-band IF, so storing writes 36150 and rewrites the box's text to match.
    ComboBox5->setEditText("44000");
    Edit2->setText("6000000");
    pick(ComboBox2, 5);
    EXPECT_EQ(stored(Field::Constellation), 5);
    EXPECT_EQ(stored(Field::RollOff), 2);
    EXPECT_EQ(stored(Field::Spectrum), 1);
    EXPECT_EQ(stored(Field::Interleaving), 7);
    EXPECT_EQ(stored(Field::DeburstFifo), 15);
    EXPECT_EQ(stored(Field::IfFrequency), 36150);
    EXPECT_EQ(ComboBox5->currentText(), "     36150  kHz");
    EXPECT_EQ(stored(Field::NcoFrequency), 6000000);
    EXPECT_EQ(Edit2->text(), "   6000000 Hz");

    // Inserter on, remover on; then the inserter off also switches the remover off.
    SpeedButton10->click();
    SpeedButton8->click();
    EXPECT_EQ(stored(Field::FecAndTsFlags), 0x101);
    SpeedButton11->click();
    EXPECT_TRUE(SpeedButton9->isChecked());
    EXPECT_FALSE(SpeedButton8->isChecked());
    EXPECT_EQ(stored(Field::FecAndTsFlags), 0x10001);
}

TEST_F(EditorsTest, UserDefaultIfStoresTheDefault) {
    selectMemory(12);
    // A typed user IF makes the opened list hold three items, the last one being "User Default".
    // Picking that item stores the default of 36150, not the typed 41000.
    typeAndEnter(ComboBox5, "41000");
    ComboBox5->showPopup();
    ASSERT_EQ(ComboBox5->count(), 3);
    EXPECT_EQ(ComboBox5->itemText(2), "    User Default");
    ComboBox5->hidePopup();
    pick(ComboBox5, 2);
    EXPECT_EQ(stored(Field::IfFrequency), 36150);
}

TEST_F(EditorsTest, ReadingModeClicksStoreNothing) {
    selectMemory(13);
    enterReading();
    const settings::SettingsSet before = working();
    // Picks and button clicks in Reading mode still run their handlers, but comparing the whole
    // set proves that none of them writes anything.
    pick(ComboBox2, 4);
    pick(ComboBox7, 2);
    SpeedButton10->click();
    SpeedButton11->click();
    EXPECT_EQ(working(), before);
}

TEST_F(EditorsTest, ShowMemoryFillsEveryControl) {
    auto& t = working().table;
    const int n = 14;
    // Module 1 is written directly, one value per field in memory 14. Selecting that memory must
    // then push every value back into its control.
    t.setValue(1, Field::RfFrequency, n, 306 * 65536 + 1250);
    t.setValue(1, Field::Constellation, n, 4);
    t.setValue(1, Field::RollOff, n, 0);
    t.setValue(1, Field::Spectrum, n, 2);
    t.setValue(1, Field::SymbolRate, n, 6900);
    t.setValue(1, Field::IfFrequency, n, 41000);
    t.setValue(1, Field::FecAndTsFlags, n, 0x10102);
    t.setValue(1, Field::Interleaving, n, 11);
    t.setValue(1, Field::DeburstFifo, n, 0x1B); // masked to 11
    t.setValue(1, Field::NcoFrequency, n, 5000000);
    t.setValue(1, Field::RfLevel, n, 120);
    t.setValue(1, Field::PllFrequency, n, 2000000);
    working().comments.setComment(1, n, "Kan\xE1l 5"); // Windows-1252 a-acute

    selectMemory(n);
    EXPECT_EQ(app::memoLines(Memo1).front(), " Settings from Memory 14");
    EXPECT_EQ(Edit1->text(), QString::fromUtf8("Kanál 5"));
    // The stored 306 * 65536 + 1250 comes back as 306.250 MHz. A symbol rate of 6900 maps to list
    // index 2. An IF of 41000 is shown with one space before "kHz", where the default IF is shown
    // with two.
    EXPECT_EQ(ComboBox1->currentText(), " 306.250 MHz");
    EXPECT_EQ(ComboBox2->currentIndex(), 4);
    EXPECT_EQ(ComboBox3->currentIndex(), 0);
    EXPECT_EQ(ComboBox6->currentIndex(), 2);
    EXPECT_EQ(ComboBox4->currentIndex(), 2);
    EXPECT_EQ(ComboBox4->currentText(), "     6900  kS/s");
    EXPECT_EQ(ComboBox5->currentText(), "     41000 kHz");
    EXPECT_EQ(ComboBox7->currentIndex(), 2);
    EXPECT_EQ(ComboBox8->currentIndex(), 11);
    EXPECT_EQ(ComboBox9->currentIndex(), 11);
    EXPECT_TRUE(SpeedButton10->isChecked());
    EXPECT_TRUE(SpeedButton9->isChecked());
    EXPECT_EQ(Edit2->text(), "   5000000 Hz");
    // Only the window state is checked for the PLL, because view type 5 does not show the PLL
    // field.
    EXPECT_EQ(formQ->state().pllHz, 2000000);
    EXPECT_EQ(Panel11->text(), "Selected Memory:   M14");
    EXPECT_EQ(Label30->text(), "RF Level Code:  120");
    EXPECT_EQ(stored(Field::RfLevel), 120);
}

TEST_F(EditorsTest, ShowMemoryForAnIfOnlyTypeLeavesTheChannelTable) {
    CheckBox2->click();
    ASSERT_TRUE(CheckBox2->isChecked());
    const settings::SettingsSet channelSet = working();
    // View type 0 is IF-only: the channel-table checkbox is unchecked and hidden. Unchecking runs
    // the set exchange, so the channel-table slot holds the set captured while the box was
    // checked.
    formQ->viewTypeItemClicked(0, false);
    EXPECT_FALSE(CheckBox2->isChecked());
    EXPECT_TRUE(CheckBox2->isHidden());
    EXPECT_EQ(formQ->state().store.channelTableSet(), channelSet); // the exchange ran
    EXPECT_EQ(Label31->text(), "IF Settings for");
    EXPECT_TRUE(UpDown2->isHidden());
    EXPECT_EQ(app::barColorOf(Gauge1), 0xC5D1CF);
    // Returning to view type 5 brings back the RF label, the level spin box and the checkbox.
    formQ->viewTypeItemClicked(5, false);
    EXPECT_EQ(Label31->text(), "RF Frequency");
    EXPECT_FALSE(UpDown2->isHidden());
    EXPECT_FALSE(CheckBox2->isHidden());
}

TEST_F(EditorsTest, MemoryListHasOneItemPerMemory) {
    working().table.setValue(1, Field::RfFrequency, 42, 506 * 65536 + 1000);
    // Opening the popup rebuilds the list from the working set. This is why the count and item 42
    // reflect the table write made just before.
    ComboBox1->showPopup();
    ComboBox1->hidePopup();
    ASSERT_EQ(ComboBox1->count(), 100);
    EXPECT_EQ(ComboBox1->itemText(42), " 506.000 MHz");
    CheckBox2->click();
    ComboBox1->showPopup();
    ComboBox1->hidePopup();
    // In channel-table mode the list shows channel names. An entry with no name shows "Ch ?" and
    // 500.000.
    EXPECT_EQ(ComboBox1->itemText(1), " Ch ? 500.000"); // default name and frequency
    // A pick from the memory list selects that memory for module 1.
    pick(ComboBox1, 42);
    EXPECT_EQ(working().selected(1), 42);
}

} // namespace
} // namespace tervane::testsupport
