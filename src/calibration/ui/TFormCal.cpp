/*
 * Builds the calibration platform dialog with fixed geometry and connects each operator edit to a
 * handler. Each handler refreshes its labels and, while the dialog is visible, sets the
 * calibration-pending flag kept in the main window's state. The dialog reads and writes that
 * state, Button4's caption and the main window's enabled state. Opening is gated by the
 * replaceable confirmOpen question, and the close button, title bar and Escape all end in
 * CloseCalibration_Gomb.
 */
#include "calibration/ui/TFormCal.h"

#include "app/ui/TFormQ.h"
#include "app/ui/WindowHelpers.h"
#include "app/ui/WindowState.h"
#include "config/ConfigurationImage.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <algorithm>

namespace tervane::calibration {
namespace {

// Offset of the confirmation box from the main window's top-left corner, in pixels.
constexpr int kConfirmOffsetX = 285;
constexpr int kConfirmOffsetY = 323;

// Every label is 16 pixels high; a null name leaves it unnamed, as for the static captions kept
// only by their parent.
QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, int w) {
    auto* l = new QLabel(text, parent);
    if (name) l->setObjectName(name);
    l->setGeometry(x, y, w, 16);
    return l;
}

QScrollBar* slider(QWidget* parent, const char* name, int low, int high, int x, int y) {
    auto* s = new QScrollBar(Qt::Horizontal, parent);
    s->setObjectName(name);
    s->setRange(low, high);
    // A page step of 10 means a click in the track moves the value by 10 units: 10 ppm on
    // ScrollBar1 or 10 mV on ScrollBar3.
    s->setPageStep(10);
    s->setGeometry(x, y, 300, 18);
    return s;
}

const char* const kInstructions[] = {
    "1. Frequency etalon calibration",
    "Measure the RF output carrier (Spectrum: CW test signal) with a frequency counter and move "
    "the oscillator slider until the carrier is exact.",
    "",
    "2. Voltage reference calibration",
    "Measure the reference voltage on the module's test point and set the slider to the measured value.",
    "",
    "3. RF output level calibration",
    "Program the nominal RF level, read the device, then press \"RF Level Calibration\".",
    "",
    "4. Options and device type",
    "Set only by the factory. Do not change them!",
};

} // namespace

TFormCal::TFormCal(app::TFormQ& formQ) : m_formQ(formQ) {
    setObjectName("FormCal");
    setWindowTitle("   Calibration Platform");
    setFixedSize(680, 470);
    createControls();
    // Return must never press a button the operator did not choose: "RF Level Calibration"
    // would overwrite the calibration value, so no button of the platform is a default one.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    confirmOpen = [this] {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"),
                        QStringLiteral("Do you really want to change the Device Calibration ?\n"
                                       "(The software will read the setting from your Device after your yes.)"),
                        QMessageBox::Yes | QMessageBox::No, &m_formQ);
        // The modal box is parented to the main window and opened at a fixed offset from it; exec
        // blocks until it is answered, and only Yes counts as consent.
        box.move(m_formQ.x() + kConfirmOffsetX, m_formQ.y() + kConfirmOffsetY);
        return box.exec() == QMessageBox::Yes;
    };

    // Connected only after createControls, so the initial setValue and setChecked calls there run
    // no handler. valueChanged still fires on later changes made from code, which is why
    // markChangedIfVisible checks visibility.
    connect(ScrollBar1, &QScrollBar::valueChanged, this, &TFormCal::ScrollBar1Change);
    connect(ScrollBar3, &QScrollBar::valueChanged, this, &TFormCal::VoltageCalibration_toloka);
    connect(Button2, &QPushButton::clicked, this, &TFormCal::RFLevelCalibration_gomb);
    for (QRadioButton* b : optionButtons) connect(b, &QRadioButton::clicked, this, &TFormCal::RadioGroup1Click);
    // activated is emitted only on the operator's choice, so setting ComboBox1 from code does not
    // mark the calibration pending.
    connect(ComboBox1, &QComboBox::activated, this, &TFormCal::ComboBox1Click);
    connect(CloseButton, &QPushButton::clicked, this, &TFormCal::CloseCalibration_Gomb);
    // Clears the shared pending flag in the main window's state whenever the platform is
    // constructed.
    setPending(0);

    // Creating the platform sets up the main window's initial Reading Mode.
    m_formQ.modeSwitch();
}

void TFormCal::createControls() {
    auto* oscillator = new QGroupBox(QStringLiteral("Reference Oscillator"), this);
    oscillator->setGeometry(8, 8, 330, 104);
    Label10 = label(oscillator, "Label10", "Reference Oscillator Frequency: 120000000 Hz", 12, 20, 310);
    ScrollBar1 = slider(oscillator, "ScrollBar1", kMinCorrectionPpm, kMaxCorrectionPpm, 12, 42);
    ScrollBar1->setValue(0);
    label(oscillator, nullptr, "-100 ppm", 12, 62, 80);
    label(oscillator, nullptr, "+100 ppm", 252, 62, 70);
    Label5 = label(oscillator, "Label5", "Correction: 0 ppm", 110, 80, 200);

    Panel4 = new QFrame(this);
    Panel4->setObjectName("Panel4");
    Panel4->setFrameShape(QFrame::StyledPanel);
    Panel4->setGeometry(8, 118, 330, 96);
    Label16 = label(Panel4, "Label16", "Voltage Reference = 3.800  V", 12, 8, 310);
    ScrollBar3 = slider(Panel4, "ScrollBar3", kMinVoltageMv, kMaxVoltageMv, 12, 30);
    ScrollBar3->setValue(kMinVoltageMv);
    label(Panel4, nullptr, "-10 %", 12, 50, 60);
    label(Panel4, nullptr, "  +10 %", 252, 50, 70);
    Label13 = label(Panel4, "Label13", "Correction:", 110, 72, 200);

    Panel2 = new QFrame(this);
    Panel2->setObjectName("Panel2");
    Panel2->setFrameShape(QFrame::StyledPanel);
    Panel2->setGeometry(8, 220, 330, 44);
    Button2 = new QPushButton("RF Level Calibration", Panel2);
    Button2->setObjectName("Button2");
    Button2->setGeometry(12, 8, 200, 26);
    // Building the controls resets the main window's RF level calibration value to
    // kDefaultRfLevelCalibration.
    m_formQ.state().rfLevelCalibration = kDefaultRfLevelCalibration;

    RadioGroup1 = new QGroupBox("  Do not change the factory setting !  ", this);
    RadioGroup1->setObjectName("RadioGroup1");
    RadioGroup1->setGeometry(8, 270, 330, 140);
    const char* options[kOptionCount] = {"Standard", "50 ohm", "OP1", "OP2", "OP3"};
    for (int i = 0; i < kOptionCount; ++i) {
        optionButtons[i] = new QRadioButton(options[i], RadioGroup1);
        optionButtons[i]->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        optionButtons[i]->setGeometry(12, 22 + i * 22, 170, 20);
    }
    // The options are exclusive within RadioGroup1, so checking Standard here makes optionIndex
    // return 0 until another option is chosen.
    optionButtons[0]->setChecked(true);

    label(this, nullptr, "Device Type", 346, 270, 160);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setGeometry(346, 290, 160, 24);
    for (const char* model : {" QV-310", " QV-311", " QV-312", " QV-313", " QV-314", " QV-315", " QV-316", " QV-317",
                              " QV-318", " QV-319", " QV-321", " QV-322", " QV-324", " QV-325"})
        ComboBox1->addItem(QString::fromLatin1(model));
    ComboBox1->setCurrentIndex(-1);
    label(this, nullptr, "Do not change !", 346, 318, 160);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setGeometry(346, 8, 326, 254);
    for (const char* line : kInstructions) app::memoAdd(Memo1, QString::fromLatin1(line));

    warningLabel =
        label(this, "Label1", "Do not forget to load the calibration data to the QAM Modulator !", 8, 416, 664);
    warningLabel->setStyleSheet(QStringLiteral("color: #C00000; font-weight: bold;"));

    Panel7 = label(this, "Panel7", "  Current Directory: ", 8, 440, 440);
    Panel7->setFrameShape(QFrame::StyledPanel);
    Panel7->setFixedHeight(22);

    CloseButton = new QPushButton("Close Calibration Platform", this);
    CloseButton->setObjectName("CloseButton");
    CloseButton->setGeometry(456, 360, 216, 40);
}

int TFormCal::pending() const { return m_formQ.state().calibrationPending ? 1 : 0; }

// Any positive value sets the flag; zero or a negative value clears it.
void TFormCal::setPending(int value) { m_formQ.state().calibrationPending = value > 0; }

// Returns the first checked button; since the buttons are exclusive, at most one is checked, and
// -1 comes back only when none is.
int TFormCal::optionIndex() const {
    for (int i = 0; i < kOptionCount; ++i)
        if (optionButtons[i]->isChecked()) return i;
    return -1;
}

// Out-of-range indices, including -1, are ignored and leave the current choice; checking one
// button unchecks the others.
void TFormCal::setOptionIndex(int index) {
    if (index >= 0 && index < kOptionCount) optionButtons[index]->setChecked(true);
}

// Changes made while the platform is hidden do not mark the calibration pending; changes made
// while it is shown do, even when they come from code.
void TFormCal::markChangedIfVisible() {
    if (isVisible()) setPending(1);
}

void TFormCal::ScrollBar1Change() {
    const int ppm = ScrollBar1->value();
    Label5->setText(app::qs(correctionText(ppm)));
    Label10->setText(app::qs(referenceOscillatorText(ppm)));
    markChangedIfVisible();
}

void TFormCal::VoltageCalibration_toloka() {
    const int mV = ScrollBar3->value();
    Label16->setText(app::qs(voltageReferenceText(mV)));
    Label13->setText(app::qs(voltageCorrectionText(mV)));
    markChangedIfVisible();
}

void TFormCal::RFLevelCalibration_gomb() {
    app::WindowState& state = m_formQ.state();
    // Out-of-range module numbers are clamped; e.g. 0 reads module 1 and 6 reads module 4.
    const int module = std::clamp(state.currentModule, 1, 4);
    // Each module has its own block of kModuleBlockSize entries in the read-back; e.g. module 3
    // reads lastReadback[2 x kModuleBlockSize + kMeasuredRfLevel].
    const std::size_t offset =
        static_cast<std::size_t>(module - 1) * config::kModuleBlockSize + config::block::kMeasuredRfLevel;
    // The value comes from the last device read-back, so the device must be read after the nominal
    // level is programmed, as Memo1's instructions describe.
    state.rfLevelCalibration = rfLevelCalibrationFromCode(state.lastReadback[offset]);
    markChangedIfVisible();
}

void TFormCal::RadioGroup1Click() { markChangedIfVisible(); }

void TFormCal::ComboBox1Click() { markChangedIfVisible(); }

// Button4's caption tells whether a changed calibration awaits loading. The main window, disabled
// when the platform opened, is enabled again, and the dialog is only hidden, so its controls keep
// their values.
void TFormCal::CloseCalibration_Gomb() {
    m_formQ.Button4->setText(pending() > 0 ? QStringLiteral("You can load new Calibration")
                                           : QString::fromLatin1(config::kCalibrationCaption));
    m_formQ.setEnabled(true);
    hide();
}

// Only a visible platform runs the close path, so closing an already hidden dialog changes nothing
// in the main window.
void TFormCal::closeEvent(QCloseEvent* event) {
    if (isVisible()) CloseCalibration_Gomb();
    event->accept();
}

// Escape calls reject; overriding it sends that through the same close path instead of the
// dialog's default.
void TFormCal::reject() { CloseCalibration_Gomb(); }

} // namespace tervane::calibration
