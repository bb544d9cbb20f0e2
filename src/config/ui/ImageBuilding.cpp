// The configuration image as the main window builds it, and the band check of the RF box.
#include "app/ui/TFormQ.h"

#include "app/ui/Forms.h"
#include "app/ui/WindowState.h"
#include "app/ui/WindowColours.h"
#include "app/ui/WindowHelpers.h"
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

namespace tervane::app {
namespace {

// The calibration platform's record and its pending flag; the defaults when it does not exist.
void gatherCalibration(const TFormQ& form, config::ImageInputs& in) {
    const calibration::TFormCal* cal = form.windows().FormCal;
    if (!cal) return;
    in.calibration.referenceOscillatorPpm = cal->ScrollBar1->value();
    in.calibration.rfLevelCalibration = form.state().rfLevelCalibration;
    in.calibration.voltageReference = cal->ScrollBar3->value();
    in.calibration.outputOption = cal->optionIndex();
    in.calibration.deviceType = cal->ComboBox1->currentIndex();
    in.calibrationPending = form.state().calibrationPending;
}

} // namespace

void TFormQ::BuildConfigurationImage() {
    settings::SettingsSet& working = state().store.working();
    config::ImageInputs in;
    in.module = state().currentModule;
    in.working = &working;
    in.programmingMode = SpeedButton2->isChecked();
    in.storeRequested = state().storeRequested;
    in.rfOutputOff = SpeedButton20->isChecked();
    in.rfLevelPosition = UpDown2->value();
    in.typeIndex = state().typeRow;
    in.pcrVariant = state().pcrVariant;
    in.pcrSwitchedOnMenu = SwitchedOn1->isChecked();
    in.pcrSwitchedOnButton = SpeedButton24->isChecked();
    in.useChannelTable = CheckBox2->isChecked();
    in.rfFrequencyText = ComboBox1->currentText().toStdString();
    gatherCalibration(*this, in);
    in.buildTime = common::currentOleDateTime();

    const config::ImageResult result = config::BuildConfigurationImage(in);
    state().programImage = result.image;
    result.applyTo(working);

    if (result.rfFrequencyText) {
        setEditTextMakingEditable(ComboBox1, qs(*result.rfFrequencyText));
        setColor(ComboBox1, colour::kFieldEntered);
    }
    // The stored frequency is now the rounded one; the band check colours the box from it,
    // or from what was typed when the box text was taken.
    CheckRfBand();
    if (result.rfFrequencyText) setColor(ComboBox1, colour::rfBoxColour(result.band.verdict));
    if (result.pll) {
        state().pllHz = result.pll->frequency;
        Edit3->setText(qs(result.pll->text));
        setColor(Edit3, colour::kField);
    }
    if (result.storeRequestCleared) state().storeRequested = false;
    if (result.calibrationPendingCleared && windows().FormCal) state().calibrationPending = false;
    Button4->setText(qs(result.calibrationCaption));
}

void TFormQ::CheckRfBand() {
    const settings::SettingsSet& working = state().store.working();
    const std::int32_t rf =
        working.table.value(state().currentModule, settings::Field::RfFrequency, working.selected(state().currentModule));
    const config::BandCheck band = config::CheckRfBand(rf, state().typeRow);
    setColor(ComboBox1, colour::rfBoxColour(band.verdict));
    setColor(ComboBox10, colour::kField);
}

} // namespace tervane::app
