// A device's read-back applied to the main window and the calibration platform. The answers
// are written byte by byte from the block layout and put straight into the reply buffer.
#include "app/ui/WindowPrompts.h"
#include "app/ui/WindowState.h"
#include "app/ui/SpeedButtonGroup.h"
#include "app/ui/WindowHelpers.h"
#include "calibration/ui/TFormCal.h"
#include "common/ByteWriter.h"
#include "link/ui/TFormRA.h"
#include "support/FormsFixture.h"
#include "support/RfWord.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <utility>
#include <vector>

using namespace tervane;
using settings::Field;
using tervane::testsupport::FormsTest;

namespace {

using testsupport::rf;

// A 1032-byte Read Data answer: 32 header bytes, then four 250-byte module blocks.
struct Answer {
    // 1032 bytes make up the 32 header bytes plus four module blocks of 250 bytes.
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(1032, 0);
    // The header starts with six marker characters, copied without the string's terminator.
    Answer() { std::copy_n("QV-Net", 6, bytes.begin()); }
    // Maps a module and an offset to an answer index. For example, module 3 offset 125 is 32 + 500
    // + 125 = 657.
    std::size_t at(int module, std::size_t offset) const {
        return 32 + static_cast<std::size_t>(module - 1) * 250 + offset;
    }
    // Writes the values to consecutive bytes starting at the module's offset.
    void set(int module, std::size_t offset, std::initializer_list<std::uint8_t> values) {
        std::copy(values.begin(), values.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at(module, offset)));
    }
    // Writes an 8-byte little-endian double, the same encoding the window uses for the build time.
    void setDouble(int module, std::size_t offset, double v) {
        common::ByteWriter w(bytes, at(module, offset));
        w.putFloat64LE(v);
    }
    // A plausible module: 474.000 MHz, 64QAM roll-off 1, DAVIC, 6900 kS/s, 36150 kHz, locked.
    void typical(int module, std::uint8_t type) {
        set(module, 1, {200, 90, 0x7A, 1, 3 | (1 << 3), 2});
        set(module, 9, {5});
        set(module, 11, {9});
        set(module, 18, {1});
        set(module, 21, {0x2B});
        set(module, 25, {0x75, 0xC2, 0x8F});
        set(module, 83, {3});
        set(module, 85, {0, 0, 19, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}); // near 19 + 1 = 20 at 100 MHz
        set(module, 115, {2, 7});
        set(module, 118, {0xFF, 0xFB, 0x35, 0x06, 0x0E, 0xD8, 0x32, type});
        set(module, 128, {4, 'C', 'H', '2', '1'});
        set(module, 200, {0x8D, 0x36, 0x01, 0xDA, 0x03, 0xE8});
        setDouble(module, 240, 45366.5); // 2024-03-15 12:00:00
    }
};

// Fixture that feeds hand-built answers to the main window's read-back decoder. It records any
// module-missing prompt instead of showing it.
class ReadbackWindowTest : public FormsTest {
protected:
    settings::SettingsSet& working() { return formQ->state().store.working(); }
    calibration::TFormCal& cal() { return *windows->FormCal; }

    // The prompt hook saves its text, its position, and whether Timer2 or the repeat radio button
    // was still active at that moment. This lets a test check that repeated reading had stopped
    // before the prompt appeared.
    void SetUp() override {
        FormsTest::SetUp();
        formQ->prompts().showModuleMissing = [this](const QString& text, const QPoint& at) {
            dialogs.push_back(text);
            dialogAt = at;
            repeatingWhileShown = formQ->Timer2->isActive() || formQ->RadioButton1->isChecked();
        };
    }
    // The parameter lists as the editors hold them (constellation 6, roll-off 3, spectrum 3,
    // FEC 3, interleaving 12, deburst 16 rows); left alone when the window already has them.
    void fillParameterLists() {
        // Only empty combos are filled, so the decoder has rows to select by index and lists
        // already built by the window are left as they are.
        const std::pair<QComboBox*, int> lists[] = {{formQ->ComboBox2, 6},  {formQ->ComboBox3, 3},
                                                    {formQ->ComboBox6, 3},  {formQ->ComboBox7, 3},
                                                    {formQ->ComboBox8, 12}, {formQ->ComboBox9, 16}};
        for (const auto& [combo, rows] : lists)
            if (combo->count() == 0)
                for (int i = 0; i < rows; ++i) combo->addItem(QString::number(i));
    }
    // The answer goes straight into FormRA's reply buffer and the decoder is called directly, so
    // no link traffic is involved.
    void deliver(const Answer& a) {
        windows->FormRA->replyBuffer.store(a.bytes); // the answer and its length, as an arrival leaves them
        formQ->DecodeReadback();
    }

    // Every text the module-missing hook was given, in order.
    QStringList dialogs;
    // Where the prompt was placed, compared against an offset from the window position.
    QPoint dialogAt;
    // True if repeated reading was still running when the prompt was shown.
    bool repeatingWhileShown = false;
};

TEST_F(ReadbackWindowTest, TypicalBlockFillsMemoryZeroTheEditorsAndTheServiceList) {
    // The read-back is decoded into memory 0, and selecting memory 0 makes the editors and the
    // Selected Memory panel show it.
    working().selectedMemory[0] = 0;
    // The asterisk and the pending flag are set so the test can check that decoding clears both.
    formQ->Button4->setText("Calibration *");
    cal().setPending(1);
    fillParameterLists();
    Answer a;
    a.typical(1, 5);
    deliver(a);

    const settings::SettingsMemory m = working().table.memory(1, 0);
    EXPECT_EQ(m[Field::RfFrequency], rf(474, 0));
    EXPECT_EQ(m[Field::Constellation], 3);
    EXPECT_EQ(m[Field::RollOff], 1);
    EXPECT_EQ(m[Field::FecAndTsFlags], 1); // DAVIC's list position, not its device code
    EXPECT_EQ(m[Field::Interleaving], 5);
    EXPECT_EQ(m[Field::Spectrum], 1);
    EXPECT_EQ(m[Field::DeburstFifo], 11);
    EXPECT_EQ(m[Field::SymbolRate], 6900);
    EXPECT_EQ(m[Field::IfFrequency], 36150);
    EXPECT_EQ(m[Field::NcoFrequency], 5000000);
    EXPECT_EQ(m[Field::RfLevel], 90);
    EXPECT_EQ(working().comments.comment(1, 0), "CH21");

    // Byte 125 holds type 5. That picks combo row 5, typeRow 5 and the 470 to 862 MHz band label.
    EXPECT_EQ(formQ->ComboBox10->currentIndex(), 5);
    EXPECT_EQ(formQ->state().typeRow, 5);
    EXPECT_EQ(formQ->Label45->text(), "Frequency Band:   470 - 862 MHz");
    EXPECT_EQ(formQ->Label32->text(), "RF Module Temperature:   24 C");
    EXPECT_EQ(formQ->Gauge2->value(), 24);
    EXPECT_EQ(formQ->UpDown2->value(), 90);
    EXPECT_EQ(formQ->SpeedButton12->isChecked(), true);
    EXPECT_EQ(formQ->ComboBox2->currentIndex(), 3);
    EXPECT_EQ(formQ->ComboBox3->currentIndex(), 1);
    EXPECT_EQ(formQ->ComboBox7->currentIndex(), 1);
    EXPECT_EQ(formQ->ComboBox6->currentIndex(), 1);
    EXPECT_EQ(formQ->ComboBox9->currentIndex(), 11);
    EXPECT_EQ(formQ->ComboBox8->currentIndex(), 5);
    EXPECT_EQ(formQ->Label33->text(), "Locked");
    EXPECT_EQ(app::colorOf(formQ->Label33), 0x40E080);
    EXPECT_EQ(formQ->ComboBox4->currentText(), " Man   6900 kS/s");
    EXPECT_EQ(formQ->ComboBox5->currentText(), "     36150 kHz");
    EXPECT_EQ(formQ->ComboBox1->currentText(), "474.000 MHz");
    EXPECT_EQ(app::colorOf(formQ->ComboBox1), 0xD1E9E9);
    EXPECT_EQ(formQ->Edit2->text(), "   5000000 Hz");
    EXPECT_EQ(formQ->state().ncoHz, 5000000);
    EXPECT_TRUE(formQ->SpeedButton11->isChecked());
    EXPECT_TRUE(formQ->SpeedButton8->isChecked());
    EXPECT_TRUE(formQ->SpeedButton23->isChecked());
    EXPECT_EQ(formQ->Label26->text(), "TS Input: 188 Byte/Packet");
    EXPECT_EQ(formQ->Label27->text(), "Null Packet Inserter Switched Off");
    EXPECT_EQ(formQ->Panel11->text(), "Selected Memory:   M0");
    EXPECT_EQ(formQ->Label41->text(), "Comment:");

    // The calibration echo, with the pending flag cleared and the image kept for the platform.
    EXPECT_EQ(cal().ScrollBar1->value(), -5);
    // These come from bytes 118 to 125 of typical: 0xFFFB is ScrollBar1's -5, 0x3506 is 13574 and
    // 0x0ED8 is 3800. Byte 124 selects option 1, and the type byte 5 lands in the calibration
    // ComboBox1.
    EXPECT_EQ(formQ->state().rfLevelCalibration, 13574);
    EXPECT_EQ(cal().ScrollBar3->value(), 3800);
    EXPECT_EQ(cal().optionIndex(), 1);
    EXPECT_EQ(cal().ComboBox1->currentIndex(), 5);
    EXPECT_EQ(cal().pending(), 0);
    // lastReadback holds the module blocks as received, so it must match the answer from just
    // after the 32-byte header.
    EXPECT_TRUE(
        std::equal(formQ->state().lastReadback.begin(), formQ->state().lastReadback.end(), a.bytes.begin() + 32));

    const QStringList lines = app::memoLines(formQ->Memo2);
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[0], " Service Information");
    EXPECT_EQ(lines[2], " Read QAM Modulator settings");
    EXPECT_EQ(lines[4], " RF Frequency\t474.000 MHz");
    EXPECT_TRUE(lines.contains(" PIC Version Number: \t2.07"));
    EXPECT_EQ(lines[lines.size() - 2], " Date of last saving:");
    const QLocale locale = QLocale::system();
    // The date line is built from the system locale's short date, six spaces and the long time, so
    // the check holds under any locale.
    EXPECT_EQ(lines.last(), locale.toString(QDate(2024, 3, 15), QLocale::ShortFormat) + "      " +
                                app::longTimeText(QTime(12, 0, 0)));
    // A module that is present raises no prompt.
    EXPECT_TRUE(dialogs.isEmpty());
}

// code is byte 3 of module 1, and dbm picks the unit button. label and gauge are the expected
// level text and gauge value.
struct LevelCase {
    std::uint8_t code;
    bool dbm;
    const char* label;
    int gauge;
};

class AboveNineLevelTest : public ReadbackWindowTest, public ::testing::WithParamInterface<LevelCase> {};

// Type 10 reads byte 3 as a level with half steps. Byte 1 = 150 also checks the temperature cap
// and the 50 to 860 MHz band label.
TEST_P(AboveNineLevelTest, ShowsTheHalfStepLevel) {
    const LevelCase c = GetParam();
    formQ->unitGroup->setDown(c.dbm ? formQ->SpeedButton22 : formQ->SpeedButton21);
    formQ->UpDown2->setValue(50);
    Answer a;
    a.typical(1, 10);
    a.set(1, 1, {150}); // raw temperature, capped at 100
    a.set(1, 3, {c.code});
    deliver(a);
    EXPECT_EQ(formQ->Label30->text(), c.label);
    EXPECT_EQ(formQ->Gauge1->value(), c.gauge);
    EXPECT_EQ(app::barColorOf(formQ->Gauge1), 32251);
    EXPECT_EQ(formQ->Label32->text(), "RF Module Temperature:   100 C");
    EXPECT_EQ(formQ->UpDown2->value(), 50); // the dBuV types carry no position
    EXPECT_EQ(formQ->Label45->text(), "Frequency Band:   50 - 860 MHz");
}

// 0x7A and 0xFA differ only in bit 7. The low seven bits give 122 and bit 7 adds half a step,
// which moves the gauge from 235 to 240.
INSTANTIATE_TEST_SUITE_P(Codes, AboveNineLevelTest,
                         ::testing::Values(LevelCase{0x7A, false, "RF Level:  122.0 dBuV", 235},
                                           LevelCase{0xFA, false, "RF Level:  122.5 dBuV", 240},
                                           LevelCase{0x7A, true, "RF Level:  13.3 dBm", 235}));

// On type 10, byte 3 = 2 is reported as an error code. The gauge drops to its minimum and turns a
// warning colour, and the service list names the code and the high IF level.
TEST_F(ReadbackWindowTest, LevelErrorAndOutputOffOnTheGaugeAndList) {
    formQ->Gauge1->setValue(100);
    Answer a;
    a.typical(1, 10);
    a.set(1, 3, {2});
    deliver(a);
    EXPECT_EQ(formQ->Label30->text(), "RF Level:  Error found!");
    EXPECT_EQ(formQ->Gauge1->value(), formQ->Gauge1->minimum());
    EXPECT_EQ(app::barColorOf(formQ->Gauge1), 8447);
    const QStringList lines = app::memoLines(formQ->Memo2);
    EXPECT_EQ(lines.mid(2, 2), QStringList({" RF Level Error\tCode: 2", " High IF Level !"}));

    // The same answer is sent again with byte 4 = 0, which switches the RF output off and moves
    // the output buttons to SpeedButton20. Byte 83 = 0 is set as well and is shown as an input TS
    // error.
    a.set(1, 4, {0});
    a.set(1, 83, {0});
    deliver(a);
    EXPECT_EQ(formQ->Label30->text(), "RF Level:  Switched Off !");
    EXPECT_EQ(app::barColorOf(formQ->Gauge1), 255);
    EXPECT_TRUE(formQ->SpeedButton20->isChecked());
    EXPECT_FALSE(formQ->SpeedButton12->isChecked());
    EXPECT_EQ(formQ->Label26->text(), "Input TS Error !");
    EXPECT_EQ(app::colorOf(formQ->Label26), 0x4060F8);
    // A good state afterwards does not leave the error colour behind.
    a.set(1, 83, {3});
    // Byte 83 is back at 3, and the label must lose the error colour rather than keep it from the
    // previous decode.
    deliver(a);
    EXPECT_NE(app::colorOf(formQ->Label26), 0x4060F8);
}

// On type 5, byte 2 is the level position and byte 3 the level code. Position 90 goes to UpDown2
// and memory 0, and code 20 is shown as Low and on the gauge.
TEST_F(ReadbackWindowTest, LowLevelOnATypeUpToNineShowsTheCode) {
    // Memory 4 is selected and given level 77 to show that the read-back writes memory 0
    // regardless of the selection.
    working().selectedMemory[0] = 4;
    working().table.setValue(1, Field::RfLevel, 4, 77);
    Answer a;
    a.typical(1, 5);
    a.set(1, 2, {90, 20});
    deliver(a);
    EXPECT_EQ(formQ->Label30->text(), "RF Level:   Low        (Code: 20)");
    EXPECT_EQ(formQ->Gauge1->value(), 20);
    EXPECT_EQ(formQ->UpDown2->value(), 90);
    EXPECT_EQ(working().table.value(1, Field::RfLevel, 0), 90);
    EXPECT_EQ(working().table.value(1, Field::RfLevel, 4), 77); // setting the position stores nothing
}

// Quad type 12 decoded from module 3's block goes into module 3's memory 0. The current module and
// its button stay as they were, and module 1 is left untouched.
TEST_F(ReadbackWindowTest, QuadTypeKeepsTheCurrentModuleAndEnablesTheModuleButtons) {
    formQ->state().currentModule = 3;
    formQ->moduleGroup->setDown(formQ->SpeedButton6);
    const settings::SettingsMemory module1Before = working().table.memory(1, 0);
    Answer a;
    a.typical(3, 12);
    deliver(a);
    EXPECT_EQ(formQ->Panel15->text(), "Type of QAM Modulator:  Quad");
    EXPECT_EQ(app::colorOf(formQ->Panel15), 9946314);
    EXPECT_EQ(formQ->state().currentModule, 3);
    EXPECT_TRUE(formQ->SpeedButton6->isChecked());
    for (QToolButton* b : {formQ->SpeedButton4, formQ->SpeedButton5, formQ->SpeedButton6, formQ->SpeedButton7})
        EXPECT_TRUE(b->isEnabled());
    EXPECT_EQ(working().table.value(3, Field::RfFrequency, 0), rf(474, 0));
    EXPECT_EQ(working().table.memory(1, 0).values, module1Before.values);
    EXPECT_EQ(formQ->ComboBox10->currentIndex(), 12);
}

// The type byte is taken from the current module's block, here module 2. Type 11 is single, so the
// data are decoded from module 1, the current module becomes 1 and all four module buttons are
// disabled.
TEST_F(ReadbackWindowTest, IpTypeIsSingleDecodesModuleOneAndShowsThePll) {
    formQ->state().currentModule = 2;
    formQ->moduleGroup->setDown(formQ->SpeedButton5);
    Answer a;
    a.set(2, 125, {11});                              // the current module's block names the type
    a.typical(1, 11);                                 // the single device's data sit in module 1
    a.set(1, 85, {0xBC, 15, 0x04, 0x70, 0x53, 0xEC}); // divider 15, word of 7100000 Hz
    deliver(a);
    EXPECT_EQ(formQ->Panel15->text(), "Type of QAM Modulator:  Single");
    EXPECT_EQ(app::colorOf(formQ->Panel15), 11914443);
    EXPECT_EQ(formQ->state().currentModule, 1);
    EXPECT_TRUE(formQ->SpeedButton4->isChecked());
    for (QToolButton* b : {formQ->SpeedButton4, formQ->SpeedButton5, formQ->SpeedButton6, formQ->SpeedButton7})
        EXPECT_FALSE(b->isEnabled());
    // The PLL frequency worked out from divider 15 and its word lands in memory 0's NcoFrequency
    // field, and it is also shown in Edit3.
    EXPECT_EQ(working().table.value(1, Field::NcoFrequency, 0), 7100000);
    EXPECT_EQ(working().table.value(1, Field::RfFrequency, 0), rf(474, 0));
    EXPECT_EQ(working().table.value(2, Field::RfFrequency, 0), 0);
    EXPECT_EQ(formQ->Edit3->text(), "   7100000 Hz");
    EXPECT_EQ(formQ->state().pllHz, 7100000);
    // The typical raw temperature of 200 is shown capped at 100 C.
    EXPECT_EQ(formQ->Label32->text(), "RF Module Temperature:   100 C");
}

// A 0xFF in byte 0 of module 2's block marks the module as absent. The test then checks that the
// prompt appears and that labels, state and settings keep what they held before.
TEST_F(ReadbackWindowTest, MissingModuleShowsTheDialogAndChangesNothingElse) {
    formQ->state().currentModule = 2;
    formQ->move(30, 40);
    const settings::SettingsSet before = working();
    formQ->Label30->setText("before");
    formQ->Label45->setText("before");
    formQ->state().typeRow = 12;
    formQ->state().pcrVariant = true;
    formQ->RadioButton1->setChecked(true); // repeated reading runs
    // This starts repeated reading. The decode must stop it, stopping Timer2 and checking
    // RadioButton2, before the prompt appears.
    formQ->Single_Continous();
    Answer a;
    a.typical(2, 5);
    a.set(2, 0, {0xFF});
    deliver(a);
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_FALSE(repeatingWhileShown);
    EXPECT_FALSE(formQ->Timer2->isActive());
    EXPECT_TRUE(formQ->RadioButton2->isChecked());
    EXPECT_EQ(dialogs.front(), "QAM Module - 2 not found !\nClick Query button to select the Type of Device !");
    // The prompt is placed at a fixed offset of (247, 475) from the window's position.
    EXPECT_EQ(dialogAt, formQ->pos() + QPoint(247, 475));
    EXPECT_EQ(formQ->Label30->text(), "before");
    EXPECT_EQ(formQ->Label45->text(), "before");
    EXPECT_EQ(formQ->state().typeRow, 12);
    EXPECT_TRUE(formQ->state().pcrVariant);
    EXPECT_EQ(formQ->state().currentModule, 2);
    EXPECT_EQ(working().table.memory(2, 0).values, before.table.memory(2, 0).values);
    EXPECT_EQ(working().comments.comment(2, 0), before.comments.comment(2, 0));
    // The service list is cleared down to its heading and one blank line.
    EXPECT_EQ(app::memoLines(formQ->Memo2), QStringList({" Service Information", " "}));
    EXPECT_EQ(formQ->Panel11->text(), "Memory 0: Readback Data");
}

// A quad device read after a single type: the module selector brings back the module
// remembered for quad types, but the read-back shows and edits the module it decoded.
TEST_F(ReadbackWindowTest, QuadReadAfterASingleTypeShowsTheDecodedModule) {
    // Quad type 12 with module 3 chosen, then single type 5, which resets the current module to 1.
    formQ->viewTypeItemClicked(12, false);
    formQ->SpeedButton6->click(); // QAM 3
    ASSERT_EQ(formQ->state().currentModule, 3);
    formQ->viewTypeItemClicked(5, false);
    ASSERT_EQ(formQ->state().currentModule, 1);
    // Memory 4 is selected in modules 1 and 3 with different comments, so Edit1's text shows which
    // module's memory the read-back displays.
    working().selectedMemory[0] = 4;
    working().selectedMemory[2] = 4;
    working().comments.setComment(1, 4, "module one");
    working().comments.setComment(3, 4, "module three");

    Answer a;
    a.typical(1, 12);
    deliver(a);
    EXPECT_EQ(formQ->state().currentModule, 1);
    EXPECT_TRUE(formQ->SpeedButton4->isChecked());
    EXPECT_EQ(formQ->Edit1->text(), "module one");
}

} // namespace
