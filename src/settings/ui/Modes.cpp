// The Reading and Programming modes, the channel-table set exchange, the Store button and
// the PCR corrector menu.
#include "app/ui/Controllers.h"
#include "app/ui/Forms.h"
#include "app/ui/WindowState.h"
#include "app/ui/SpeedButtonGroup.h"
#include "app/ui/TFormQ.h"
#include "app/ui/WindowHelpers.h"
#include "app/ui/WindowColours.h"
#include "calibration/ui/TFormCal.h"
#include "device/DeviceCatalogue.h"
#include "settings/EditorRules.h"
#include "settings/EditorTexts.h"
#include "settings/StoreWindowItems.h"
#include "settings/ui/EditorComboBox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace tervane::app {
namespace {

using Style = settings::EditorComboBox::Style;

// The modes' colours, 0xBBGGRR.
constexpr std::uint32_t kGaugeProgrammingColour = colour::kProgrammingBar;
// In Reading mode, Gauge1 sits at kGaugeReadingLevel in the RF level colour. In Programming mode,
// Gauge2 is filled to kGaugeFull.
constexpr std::uint32_t kGaugeReadingColour = colour::kRfLevelBar;
constexpr std::uint32_t kModePanelColour = colour::kLedOff;
constexpr std::uint32_t kTypeUnknownColour = colour::kTypeUnknown;
constexpr std::uint32_t kReadingBoxColour = colour::kField;
constexpr int kGaugeFull = 255;
constexpr int kGaugeReadingLevel = 10;

// static_cast requires every combo passed here to be a settings::EditorComboBox.
void setStyle(TFormQ& f, QComboBox* combo, Style style) {
    static_cast<settings::EditorComboBox*>(combo)->setStyle(style, &f);
}

// Combos take their styles before showMemory refills them, and storing is enabled only after that
// refill, so Parameterek_Tarolasa returns early while controls are being loaded.
void enterProgrammingMode(TFormQ& f) {
    f.Edit1->clear();
    f.Edit2->clear();
    showLines(f.Memo1, settings::programmingModeHelp(f.state().store.working().selected(f.state().currentModule)));

    f.CheckBox2->show();
    setBarColor(f.Gauge1, kGaugeProgrammingColour);
    f.Gauge2->setValue(kGaugeFull);
    setBarColor(f.Gauge2, kGaugeProgrammingColour);

    for (QComboBox* c : {f.ComboBox1, f.ComboBox4, f.ComboBox5}) setStyle(f, c, Style::EditableDropDown);
    for (QComboBox* c : {f.ComboBox2, f.ComboBox3, f.ComboBox6, f.ComboBox7, f.ComboBox8, f.ComboBox9, f.ComboBox10})
        setStyle(f, c, Style::PickList);

    setColor(f.Panel5, kModePanelColour);
    f.Panel5->clear();
    f.Label5->setText("Programming Mode");
    // A typeRow below 0 colours the type box as unknown.
    setColor(f.ComboBox10, f.state().typeRow < 0 ? kTypeUnknownColour : settings::kFieldNormalColour);

    f.showMemory();
    f.state().parameterStoringEnabled = true;

    f.Button4->show();
    f.SpeedButton3->show();
}

void enterReadingMode(TFormQ& f) {
    f.Edit1->clear();
    f.Edit2->clear();
    setColor(f.Edit1, kReadingBoxColour);
    showLines(f.Memo1, settings::readingModeHelp());

    f.CheckBox2->hide();
    f.Gauge1->setValue(kGaugeReadingLevel);
    setBarColor(f.Gauge1, kGaugeReadingColour);
    f.Gauge2->setValue(0);
    setBarColor(f.Gauge2, kGaugeProgrammingColour);

    for (QComboBox* c : {f.ComboBox1, f.ComboBox2, f.ComboBox3, f.ComboBox4, f.ComboBox5, f.ComboBox6, f.ComboBox7,
                         f.ComboBox8, f.ComboBox9, f.ComboBox10}) {
        // Only the text goes: the selection (the type row above all) stays, as a simple box keeps it.
        setStyle(f, c, Style::Simple);
        c->setEditText(QString());
    }
    // These three boxes are recoloured after losing their text.
    for (QComboBox* c : {f.ComboBox5, f.ComboBox4, f.ComboBox10}) setColor(c, kReadingBoxColour);

    setColor(f.Panel5, kModePanelColour);
    f.Panel5->clear();
    f.Label5->setText("Reading Mode");

    // Both groups are released and allowed all up, so no TS flag shows while reading; showMemory
    // makes them exclusive again.
    f.inserterGroup->releaseAll();
    f.inserterGroup->setAllowAllUp(true);
    f.removerGroup->releaseAll();
    f.removerGroup->setAllowAllUp(true);

    f.Button4->setText("Calibration");
    f.Button4->hide();
    f.SpeedButton3->hide();
    // Leaving Programming mode also drops any pending calibration.
    f.state().calibrationPending = false;
}

} // namespace

void TFormQ::modeSwitch() {
    // Repeated reading stops and storing is disabled before either mode is entered.
    m_controllers->link->stopRepeatedReading();
    state().parameterStoringEnabled = false;

    if (SpeedButton2->isChecked())
        enterProgrammingMode(*this);
    else
        enterReadingMode(*this);

    // The radio buttons follow SpeedButton1, not SpeedButton2.
    const bool reading = SpeedButton1->isChecked();
    RadioButton1->setVisible(reading);
    RadioButton2->setVisible(reading);
    Button10->setText(reading ? "Read from Device" : "Load Program to Device");

    CheckRfBand();
    Label32->setText("RF Module Temperature:");
}

void TFormQ::UseChannelTable() {
    // This performs the same exchange as EditorsController::UseChannelTable, through the form's
    // own controls.
    state().store.exchangeSets(CheckBox2->isChecked());
    if (SpeedButton2->isChecked()) showMemory();
}

void TFormQ::Store_gomb1() {
    const bool quad = device::isQuadRow(ComboBox10->currentIndex());
    showLines(Memo1, settings::storeHelp(quad, state().currentModule, state().store.working().selected(state().currentModule)));
    // Only Programming mode stores: it raises the request, lights the LED, builds the image and
    // sends it. Otherwise, Label41 and Memo1 report the abort.
    if (SpeedButton2->isChecked()) {
        state().storeRequested = true; // the image writer stores and clears it
        m_controllers->link->ledOn();
        BuildConfigurationImage();
        m_controllers->link->sendLoadData();
    } else {
        Label41->setText(settings::kStoreAbortedMessage);
        memoAdd(Memo1, settings::kSelectProgrammingModeLine);
    }
}

void TFormQ::SwitchedOn1Click() {
    // The two menu items act as a pair: checking one unchecks the other.
    SwitchedOn1->setChecked(true);
    SwitchedOff1->setChecked(false);
}

void TFormQ::SwitchedOff1Click() {
    SwitchedOff1->setChecked(true);
    SwitchedOn1->setChecked(false);
}

} // namespace tervane::app
