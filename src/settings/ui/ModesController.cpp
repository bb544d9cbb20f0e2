/*
 * Switches the settings window between Reading Mode and Programming Mode by restyling the ten
 * combo boxes, recolouring gauges and boxes, and showing or hiding the controls each mode owns. It
 * also runs the Store button and keeps the PCR corrector's two menu actions exclusive. The mode
 * flags live in the shared WindowState. The link and image-writer steps arrive as std::function
 * members, and these must be wired before modeSwitch or Store_gomb1 runs, because calling an empty
 * std::function throws.
 */
#include "settings/ui/ModesController.h"

#include "app/ui/SpeedButtonGroup.h"
#include "app/ui/WindowColours.h"
#include "app/ui/WindowHelpers.h"
#include "app/ui/WindowState.h"
#include "device/DeviceCatalogue.h"
#include "settings/EditorRules.h"
#include "settings/EditorTexts.h"
#include "settings/ui/EditorComboBox.h"
#include "settings/ui/EditorsController.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace tervane::settings::ui {
namespace {

using app::setBarColor;
using app::setColor;
using app::showLines;
using Style = EditorComboBox::Style;

// The modes' colours, 0xBBGGRR.
constexpr std::uint32_t kGaugeProgrammingColour = app::colour::kProgrammingBar;
constexpr std::uint32_t kGaugeReadingColour = app::colour::kRfLevelBar;
constexpr std::uint32_t kModePanelColour = app::colour::kLedOff;
constexpr std::uint32_t kTypeUnknownColour = app::colour::kTypeUnknown;
constexpr std::uint32_t kReadingBoxColour = app::colour::kField;
constexpr int kGaugeFull = 255;
constexpr int kGaugeReadingLevel = 10;

} // namespace

// m_controls is a copy of a struct of references, so it names the caller's own widgets, and those
// must outlive the controller.
ModesController::ModesController(const ModeControls& controls, app::WindowState& state, EditorsController& editors,
                                 QObject& keyFilter)
    : m_controls(controls), m_state(state), m_editors(editors), m_keyFilter(keyFilter) {}

void ModesController::enterProgrammingMode() {
    ModeControls& c = m_controls;
    // The casts treat every combo as an EditorComboBox. The key filter goes along so that the line
    // edits the editable styles create report their keys.
    const auto setStyle = [this](QComboBox& combo, Style style) {
        static_cast<EditorComboBox&>(combo).setStyle(style, &m_keyFilter);
    };
    c.Edit1.clear();
    c.Edit2.clear();
    // The help lines follow the selection the working set holds for the current module.
    showLines(&c.Memo1, settings::programmingModeHelp(m_state.store.working().selected(m_state.currentModule)));

    c.CheckBox2.show();
    setBarColor(&c.Gauge1, kGaugeProgrammingColour);
    c.Gauge2.setValue(kGaugeFull);
    setBarColor(&c.Gauge2, kGaugeProgrammingColour);

    // ComboBox1, 4 and 5 accept typed text; the other seven only pick from their list.
    for (QComboBox* combo : {&c.ComboBox1, &c.ComboBox4, &c.ComboBox5}) setStyle(*combo, Style::EditableDropDown);
    for (QComboBox* combo :
         {&c.ComboBox2, &c.ComboBox3, &c.ComboBox6, &c.ComboBox7, &c.ComboBox8, &c.ComboBox9, &c.ComboBox10})
        setStyle(*combo, Style::PickList);

    setColor(&c.Panel5, kModePanelColour);
    c.Panel5.clear();
    c.Label5.setText("Programming Mode");
    // A negative typeRow means no type is known, so the type selector shows the unknown colour
    // instead of the field colour.
    setColor(&c.ComboBox10, m_state.typeRow < 0 ? kTypeUnknownColour : app::colour::kField);

    m_editors.showMemory();
    // modeSwitch clears this flag before any restyling, and only Programming Mode turns it back
    // on, as its last state change.
    m_state.parameterStoringEnabled = true;

    c.Button4.show();
    c.SpeedButton3.show();
}

void ModesController::enterReadingMode() {
    ModeControls& c = m_controls;
    c.Edit1.clear();
    c.Edit2.clear();
    setColor(&c.Edit1, kReadingBoxColour);
    showLines(&c.Memo1, settings::readingModeHelp());

    c.CheckBox2.hide();
    c.Gauge1.setValue(kGaugeReadingLevel);
    setBarColor(&c.Gauge1, kGaugeReadingColour);
    c.Gauge2.setValue(0);
    setBarColor(&c.Gauge2, kGaugeProgrammingColour);

    for (QComboBox* combo : {&c.ComboBox1, &c.ComboBox2, &c.ComboBox3, &c.ComboBox4, &c.ComboBox5, &c.ComboBox6,
                             &c.ComboBox7, &c.ComboBox8, &c.ComboBox9, &c.ComboBox10}) {
        // Only the text goes: the selection (the type row above all) stays, as a simple box keeps it.
        static_cast<EditorComboBox*>(combo)->setStyle(Style::Simple, &m_keyFilter);
        combo->setEditText(QString());
    }
    // Only these three boxes take the reading colour; the other combos keep whatever colour they
    // had.
    for (QComboBox* combo : {&c.ComboBox5, &c.ComboBox4, &c.ComboBox10}) setColor(combo, kReadingBoxColour);

    setColor(&c.Panel5, kModePanelColour);
    c.Panel5.clear();
    c.Label5.setText("Reading Mode");

    // Releasing both groups and allowing all up leaves no inserter or remover button held down
    // while reading.
    c.inserterGroup.releaseAll();
    c.inserterGroup.setAllowAllUp(true);
    c.removerGroup.releaseAll();
    c.removerGroup.setAllowAllUp(true);

    // The caption is reset while the button is hidden, so Programming Mode shows it as Calibration
    // again.
    c.Button4.setText("Calibration");
    c.Button4.hide();
    c.SpeedButton3.hide();
    m_state.calibrationPending = false;
}

void ModesController::modeSwitch() {
    ModeControls& c = m_controls;
    // Repeated reading is stopped and parameter storing is switched off before either mode
    // restyles the controls.
    stopRepeatedReading();
    m_state.parameterStoringEnabled = false;

    if (c.SpeedButton2.isChecked()) enterProgrammingMode();
    else enterReadingMode();

    // The reading-only controls follow SpeedButton1 on its own, not the branch taken above.
    const bool reading = c.SpeedButton1.isChecked();
    c.RadioButton1.setVisible(reading);
    c.RadioButton2.setVisible(reading);
    c.Button10.setText(reading ? "Read from Device" : "Load Program to Device");

    checkRfBand();
    c.Label32.setText("RF Module Temperature:");
}

void ModesController::Store_gomb1() {
    ModeControls& c = m_controls;
    const bool quad = device::isQuadRow(c.ComboBox10.currentIndex());
    showLines(&c.Memo1, settings::storeHelp(quad, m_state.currentModule,
                                            m_state.store.working().selected(m_state.currentModule)));
    // Only Programming Mode stores. The flag is set, the LED lit, the image built and then sent,
    // in that order, so the image exists before sendLoadData runs.
    if (c.SpeedButton2.isChecked()) {
        m_state.storeRequested = true; // the image writer stores and clears it
        ledOn();
        buildConfigurationImage();
        sendLoadData();
    } else {
        // Otherwise the status line reports the refusal, and the help gains a line asking for
        // Programming Mode.
        c.Label41.setText(settings::kStoreAbortedMessage);
        app::memoAdd(&c.Memo1, settings::kSelectProgrammingModeLine);
    }
}

void ModesController::SwitchedOn1Click() {
    // The two actions are kept exclusive by hand: each click checks its own action and unchecks
    // the other.
    m_controls.SwitchedOn1.setChecked(true);
    m_controls.SwitchedOff1.setChecked(false);
}

void ModesController::SwitchedOff1Click() {
    m_controls.SwitchedOff1.setChecked(true);
    m_controls.SwitchedOn1.setChecked(false);
}

} // namespace tervane::settings::ui
