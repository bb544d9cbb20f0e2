/*
 * Builds the configuration image from the window's controls and state, then shows its effects.
 * BuildConfigurationImage gathers the inputs, taking the calibration record only when the
 * calibration window exists, and calls config::BuildConfigurationImage. It keeps the image in the
 * shared WindowState and applies the result to the working settings before any display changes.
 * CheckRfBand reads the stored RF frequency of the current module back and colours the RF box and
 * type selector; ReadbackController also calls it after a read-back.
 */
#include "config/ui/ImageController.h"

#include "app/ui/Forms.h"
#include "app/ui/WindowColours.h"
#include "app/ui/WindowHelpers.h"
#include "app/ui/WindowState.h"
#include "calibration/ui/TFormCal.h"
#include "common/OleDateTime.h"
#include "config/ConfigurationImage.h"
#include "config/ParameterArithmetic.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>

namespace tervane::config::ui {

using app::qs;
using app::setColor;
namespace colour = app::colour;

namespace {

// The calibration platform's record and its pending flag; the defaults when it does not exist.
void gatherCalibration(const calibration::TFormCal* cal, const app::WindowState& state, ImageInputs& in) {
    // Without the window the inputs keep their defaults and calibrationPending stays unset.
    if (!cal) return;
    in.calibration.referenceOscillatorPpm = cal->ScrollBar1->value();
    in.calibration.rfLevelCalibration = state.rfLevelCalibration;
    in.calibration.voltageReference = cal->ScrollBar3->value();
    in.calibration.outputOption = cal->optionIndex();
    in.calibration.deviceType = cal->ComboBox1->currentIndex();
    in.calibrationPending = state.calibrationPending;
}

} // namespace

ImageController::ImageController(const ImageControls& controls, app::WindowState& state, const app::Forms& windows)
    : m_c(controls), m_state(state), m_windows(windows) {}

void ImageController::BuildConfigurationImage() {
    settings::SettingsSet& working = m_state.store.working();
    ImageInputs in;
    in.module = m_state.currentModule;
    in.working = &working;
    in.programmingMode = m_c.SpeedButton2.isChecked();
    in.storeRequested = m_state.storeRequested;
    in.rfOutputOff = m_c.SpeedButton20.isChecked();
    in.rfLevelPosition = m_c.UpDown2.value();
    in.typeIndex = m_state.typeRow;
    in.pcrVariant = m_state.pcrVariant;
    in.pcrSwitchedOnMenu = m_c.SwitchedOn1.isChecked();
    in.pcrSwitchedOnButton = m_c.SpeedButton24.isChecked();
    in.useChannelTable = m_c.CheckBox2.isChecked();
    in.rfFrequencyText = m_c.ComboBox1.currentText().toStdString();
    gatherCalibration(m_windows.FormCal, m_state, in);
    in.buildTime = common::currentOleDateTime();

    const ImageResult result = config::BuildConfigurationImage(in);
    m_state.programImage = result.image;
    // This must come before CheckRfBand, which reads the frequency back from the working settings.
    result.applyTo(working);

    if (result.rfFrequencyText) {
        app::setEditTextMakingEditable(&m_c.ComboBox1, qs(*result.rfFrequencyText));
        setColor(&m_c.ComboBox1, colour::kFieldEntered);
    }
    // The stored frequency is now the rounded one; the band check colours the box from it,
    // or from what was typed when the box text was taken.
    CheckRfBand();
    // Only when the build returned new text does its own band verdict replace the colour set just
    // above.
    if (result.rfFrequencyText) setColor(&m_c.ComboBox1, colour::rfBoxColour(result.band.verdict));
    if (result.pll) {
        m_state.pllHz = result.pll->frequency;
        m_c.Edit3.setText(qs(result.pll->text));
        setColor(&m_c.Edit3, colour::kField);
    }
    if (result.storeRequestCleared) m_state.storeRequested = false;
    // The pending flag is cleared only while the calibration window exists, the same condition
    // under which it was gathered.
    if (result.calibrationPendingCleared && m_windows.FormCal) m_state.calibrationPending = false;
    m_c.Button4.setText(qs(result.calibrationCaption));
}

void ImageController::CheckRfBand() {
    const settings::SettingsSet& working = m_state.store.working();
    // Reads the entry selected for the current module, not the text in the box.
    const std::int32_t rf = working.table.value(m_state.currentModule, settings::Field::RfFrequency,
                                                working.selected(m_state.currentModule));
    const BandCheck band = config::CheckRfBand(rf, m_state.typeRow);
    setColor(&m_c.ComboBox1, colour::rfBoxColour(band.verdict));
    // The type selector always returns to the plain field colour.
    setColor(&m_c.ComboBox10, colour::kField);
}

} // namespace tervane::config::ui
