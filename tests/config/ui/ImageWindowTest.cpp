// The configuration image built from the main window's controls, and the band check colours.
#include "app/ui/WindowState.h"
#include "app/ui/SpeedButtonGroup.h"
#include "app/ui/WindowHelpers.h"
#include "calibration/ui/TFormCal.h"
#include "common/ByteReader.h"
#include "common/OleDateTime.h"
#include "config/ConfigurationImage.h"
#include "support/FormsFixture.h"
#include "support/RfWord.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>

using namespace tervane;
using settings::Field;
using tervane::testsupport::FormsTest;

namespace {

using testsupport::rf;
// Offset of the 8-byte build timestamp inside module 1's block, which starts at image byte 0. The
// window stamps the current time there, while the expected image is built with buildTime 0, so
// these 8 bytes are left out of the byte comparison and checked on their own.
constexpr std::size_t kBuildTime = 240;

// Fixture whose helpers reach into the main window's state. working() is the settings set that
// BuildConfigurationImage reads and also writes the typed frequency and PLL value back into.
class ImageWindowTest : public FormsTest {
protected:
    settings::SettingsSet& working() { return formQ->state().store.working(); }
    calibration::TFormCal& cal() { return *windows->FormCal; }

    // Memory 3 of module 1 selected, with a complete set of settings.
    void fillMemory(int module = 1, int memory = 3) {
        // selectedMemory counts modules from zero, so module 1 uses slot 0 and memory 3 becomes
        // the one the build reads.
        working().selectedMemory[static_cast<std::size_t>(module - 1)] = memory;
        settings::SettingsMemory m;
        m[Field::RfFrequency] = rf(306, 0);
        m[Field::Constellation] = 4;
        m[Field::Spectrum] = 1;
        m[Field::SymbolRate] = 6875;
        m[Field::IfFrequency] = 36150;
        m[Field::RollOff] = 2;
        m[Field::FecAndTsFlags] = 0x10100;
        m[Field::Interleaving] = 3;
        m[Field::DeburstFifo] = 2;
        m[Field::NcoFrequency] = 5000000;
        m[Field::RfLevel] = 61;
        m[Field::PllFrequency] = 7100000;
        working().table.setMemory(module, memory, m);
        working().comments.setComment(module, memory, "Ch 21 test");
    }
    // Moves the type combo box and state().typeRow together so that both hold the same row.
    void selectType(int type) {
        formQ->ComboBox10->setCurrentIndex(type);
        formQ->state().typeRow = type;
    }
    // SpeedButton2 down means programming mode and SpeedButton1 down means reading mode. The
    // reading-mode test shows that reading mode writes 4 into byte 0.
    void programming(bool on) { formQ->modeGroup->setDown(on ? formQ->SpeedButton2 : formQ->SpeedButton1); }
    // Each module owns a 250-byte block, module 1 first. For example, module 2 offset 10 is image
    // byte 260.
    std::uint8_t byteOf(int module, std::size_t offset) const {
        return formQ->state().programImage[static_cast<std::size_t>(module - 1) * 250 + offset];
    }
};

// Every control the builder reads is set to a value other than its default. The core
// BuildConfigurationImage is then fed the same values through ImageInputs, and the two images must
// agree byte for byte apart from the timestamp.
TEST_F(ImageWindowTest, ImageFromTheControlsEqualsTheCoreImageAndStoreBacksLand) {
    fillMemory();
    selectType(11);
    programming(true);
    formQ->pcrGroup->setDown(formQ->SpeedButton24);
    formQ->SwitchedOn1->setChecked(false);
    formQ->rfOutputGroup->setDown(formQ->SpeedButton12);
    formQ->UpDown2->setValue(70);
    formQ->CheckBox2->setChecked(false);
    // CheckBox2 is unchecked, so the typed box text is taken as the frequency. It is later
    // expected back as rf(474, 500) in memory 3.
    app::setEditTextMakingEditable(formQ->ComboBox1, "474.5");
    formQ->Button4->setText("Calibration *");
    cal().ScrollBar1->setValue(-12);
    formQ->state().rfLevelCalibration = 13600;
    cal().ScrollBar3->setValue(3900);
    cal().setOptionIndex(1);
    cal().ComboBox1->setCurrentIndex(11);
    // Pending calibration and the asterisk on Button4 are set here so the test can show that the
    // build clears both.
    cal().setPending(1);
    // The level editor stores what UpDown2 shows, so the inputs are taken from here on.
    const settings::SettingsSet before = working();

    // start and end bracket the build, so the stamped OLE date must lie between them. The 1e-6
    // margin allows for rounding of the doubles.
    const double start = common::currentOleDateTime();
    formQ->BuildConfigurationImage();
    const double end = common::currentOleDateTime();

    // Each input mirrors a control set above. rfLevelPosition is UpDown2's 70, typeIndex is combo
    // row 11, and pcrSwitchedOnButton is true because SpeedButton24 is down. The calibration tuple
    // is ScrollBar1, rfLevelCalibration, ScrollBar3, the option index and the calibration
    // ComboBox1.
    config::ImageInputs in;
    in.module = 1;
    // The build stores the typed frequency into working(), so the core build is given the copy
    // taken beforehand.
    in.working = &before;
    in.programmingMode = true;
    in.rfLevelPosition = 70;
    in.typeIndex = 11;
    in.pcrSwitchedOnButton = true;
    in.rfFrequencyText = "474.5";
    in.calibration = {-12, 13600, 3900, 1, 11};
    in.calibrationPending = true;
    in.buildTime = 0;
    const config::ImageResult expected = config::BuildConfigurationImage(in);
    for (std::size_t i = 0; i < config::kImageSize; ++i) {
        if (i < kBuildTime || i >= kBuildTime + 8) {
            ASSERT_EQ(formQ->state().programImage[i], expected.image[i]) << "byte " << i;
        }
    }
    // The timestamp is read back as a little-endian 64-bit double from byte 240.
    common::ByteReader time(formQ->state().programImage, kBuildTime);
    const double built = time.getFloat64LE();
    EXPECT_GE(built, start - 1e-6);
    EXPECT_LE(built, end + 1e-6);

    // The controls were read, not defaults: calibration record, PCR button, type, level.
    EXPECT_EQ(byteOf(1, 117), 0x55);
    // ScrollBar1's -12 appears as the big-endian 16-bit pair 0xFF, 0xF4. Byte 125 carries the type
    // index 11, and byte 104 is set to 1 by the PCR switched-on button.
    EXPECT_EQ(byteOf(1, 118), 0xFF);
    EXPECT_EQ(byteOf(1, 119), 0xF4);
    EXPECT_EQ(byteOf(1, 124), 0x32);
    EXPECT_EQ(byteOf(1, 125), 11);
    EXPECT_EQ(byteOf(1, 104), 1);
    EXPECT_EQ(byteOf(1, 4), 1);

    // The typed "474.5" is rewritten with a leading space and three decimals.
    EXPECT_EQ(formQ->ComboBox1->currentText(), " 474.500 MHz");
    EXPECT_EQ(working().table.value(1, Field::RfFrequency, 3), rf(474, 500));
    EXPECT_EQ(working().table.value(1, Field::PllFrequency, 3), 7100000);
    EXPECT_EQ(formQ->Edit3->text(), "   7100000 Hz");
    EXPECT_EQ(formQ->state().pllHz, 7100000);
    // 0xD1E9E9 is the in-band colour, as the band cases below show. Type 11 at 474.5 MHz therefore
    // gets it on both the PLL edit and the frequency box.
    EXPECT_EQ(app::colorOf(formQ->Edit3), 0xD1E9E9);
    EXPECT_EQ(app::colorOf(formQ->ComboBox1), 0xD1E9E9);
    EXPECT_FALSE(formQ->state().storeRequested);
    EXPECT_EQ(cal().pending(), 0);
    EXPECT_EQ(formQ->Button4->text(), "Calibration");
    // Other memories and modules keep what they held.
    EXPECT_EQ(working().table.memory(1, 4).values, before.table.memory(1, 4).values);
}

// In reading mode only the current module's block is written. Module 2's block gets the reading
// code 4, and the blocks of modules 1, 3 and 4 stay all zero.
TEST_F(ImageWindowTest, ReadingModeSendsFourInTheCurrentModulesBlockOnly) {
    fillMemory(2, 5);
    selectType(12);
    formQ->state().currentModule = 2;
    programming(false);
    formQ->CheckBox2->setChecked(true);
    formQ->BuildConfigurationImage();
    EXPECT_EQ(byteOf(2, 0), 4);
    EXPECT_EQ(byteOf(2, 10), 0x52); // the rest is filled as for programming
    for (int module : {1, 3, 4})
        for (std::size_t i = 0; i < 250; ++i) ASSERT_EQ(byteOf(module, i), 0) << module << ":" << i;
    // With the channel table in use the box text is not taken, so it stays as it was.
    EXPECT_EQ(formQ->ComboBox1->currentText(), "");
}

// A pending store request puts 7 in byte 0 for exactly one build and clears the flag. The next
// programming build then gives 5.
TEST_F(ImageWindowTest, StoreRequestGivesSevenOnceThenFive) {
    fillMemory();
    selectType(5);
    programming(true);
    formQ->CheckBox2->setChecked(true);
    formQ->state().storeRequested = true;
    formQ->BuildConfigurationImage();
    EXPECT_EQ(byteOf(1, 0), 7);
    EXPECT_FALSE(formQ->state().storeRequested);
    formQ->BuildConfigurationImage();
    EXPECT_EQ(byteOf(1, 0), 5);
}

// With pcrVariant set, byte 104 stays 0 even though the PCR button is down, and byte 85 gets 0xBC
// in its upper six bits.
TEST_F(ImageWindowTest, PcrVariantTakesTheMenuItemNotTheButton) {
    fillMemory();
    selectType(10);
    programming(true);
    formQ->CheckBox2->setChecked(true);
    formQ->state().pcrVariant = true;
    formQ->pcrGroup->setDown(formQ->SpeedButton24);
    formQ->SwitchedOn1->setChecked(false);
    formQ->BuildConfigurationImage();
    EXPECT_EQ(byteOf(1, 104), 0);
    EXPECT_EQ(byteOf(1, 85) & 0xFC, 0xBC);
    formQ->state().pcrVariant = false;
    // A sentinel text in Edit3 proves that the second build on type 10 does not refresh the PLL
    // display.
    formQ->Edit3->setText("untouched");
    formQ->BuildConfigurationImage();
    EXPECT_EQ(byteOf(1, 104), 0); // the stuffing divider variant does not write it
    EXPECT_EQ(formQ->Edit3->text(), "untouched");
}

// type is the typeRow to check against, rfFrequency goes into memory 3 of module 1, and boxColour
// is the colour expected on ComboBox1.
struct BandCase {
    int type;
    std::int32_t rfFrequency;
    std::uint32_t boxColour;
};

class CheckRfBandTest : public ImageWindowTest, public ::testing::WithParamInterface<BandCase> {};

// Both boxes start at 0x123456, so a colour that CheckRfBand fails to write shows up as a failure.
// ComboBox10 is always expected back at the in-band colour.
TEST_P(CheckRfBandTest, ColoursTheBoxFromTheSelectedMemory) {
    const BandCase c = GetParam();
    fillMemory();
    working().table.setValue(1, Field::RfFrequency, 3, c.rfFrequency);
    formQ->state().typeRow = c.type;
    app::setColor(formQ->ComboBox1, 0x123456);
    app::setColor(formQ->ComboBox10, 0x123456);
    formQ->CheckRfBand();
    EXPECT_EQ(app::colorOf(formQ->ComboBox1), c.boxColour);
    EXPECT_EQ(app::colorOf(formQ->ComboBox10), 0xD1E9E9);
}

// Type 0 gives 0x00FFFF, out of band gives red 0x4040FF and in band gives 0xD1E9E9. Type 1 accepts
// 65.999 MHz but not 70 MHz. Type 5 rejects 469.999 MHz, and type 13 accepts 860 but not 861 MHz.
// Types -1 and 255 keep the in-band colour.
INSTANTIATE_TEST_SUITE_P(Bands, CheckRfBandTest,
                         ::testing::Values(BandCase{0, rf(474, 0), 0x00FFFF}, BandCase{1, rf(70, 0), 0x4040FF},
                                           BandCase{1, rf(65, 999), 0xD1E9E9}, BandCase{5, rf(469, 999), 0x4040FF},
                                           BandCase{13, rf(860, 0), 0xD1E9E9}, BandCase{13, rf(861, 0), 0x4040FF},
                                           BandCase{-1, rf(5, 0), 0xD1E9E9}, BandCase{255, rf(5, 0), 0xD1E9E9}));

// A typed 70 MHz on type 1 is out of band but is still stored unchanged, shown formatted and
// coloured red.
TEST_F(ImageWindowTest, OutOfBandTypedFrequencyIsKeptAndShownRed) {
    fillMemory();
    selectType(1);
    programming(true);
    formQ->CheckBox2->setChecked(false);
    app::setEditTextMakingEditable(formQ->ComboBox1, "70");
    formQ->BuildConfigurationImage();
    EXPECT_EQ(formQ->ComboBox1->currentText(), " 70.000 MHz");
    EXPECT_EQ(working().table.value(1, Field::RfFrequency, 3), rf(70, 0));
    EXPECT_EQ(app::colorOf(formQ->ComboBox1), 0x4040FF);
}

// Typed beyond the quad band and the 862 MHz clamp: the box shows the 860 MHz that is
// stored and programmed, red because the typed value lies outside the band.
TEST_F(ImageWindowTest, TypedFrequencyBeyondTheBandShowsWhatIsProgrammed) {
    fillMemory();
    selectType(12);
    programming(true);
    formQ->CheckBox2->setChecked(false);
    app::setEditTextMakingEditable(formQ->ComboBox1, "870");
    formQ->BuildConfigurationImage();
    // The stored value is read from the current module's memory 3, which holds the clamped
    // frequency that was programmed rather than the typed one.
    const std::int32_t stored = working().table.value(formQ->state().currentModule, Field::RfFrequency, 3);
    EXPECT_EQ(stored, rf(860, 0));
    EXPECT_EQ(formQ->ComboBox1->currentText(), " 860.000 MHz");
    EXPECT_EQ(app::colorOf(formQ->ComboBox1), 0x4040FF);

    selectType(5); // 470..862 MHz: the clamped 862 would be inside, the typed 870 is not
    app::setEditTextMakingEditable(formQ->ComboBox1, "870");
    formQ->BuildConfigurationImage();
    EXPECT_EQ(formQ->ComboBox1->currentText(), " 862.000 MHz");
    EXPECT_EQ(app::colorOf(formQ->ComboBox1), 0x4040FF);
}

} // namespace
