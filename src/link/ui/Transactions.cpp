// Read Data and Load Data: single and repeated reading of the device, loading the
// configuration image into one module, the answers handled by Timer4, and the deferred
// switch between the reading and programming modes.
#include "app/ui/Forms.h"
#include "app/ui/WindowState.h"
#include "app/ui/TFormQ.h"
#include "link/ui/ControllerSend.h"
#include "app/ui/WindowHelpers.h"
#include "device/DeviceCatalogue.h"
#include "link/ui/VerifiedProgramming.h"
#include "monitor/ui/MonitorHistoryRecorder.h"

#include <QComboBox>
#include <QLabel>
#include <algorithm>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace tervane::app {
namespace {

// Only the first tick of Timer2 uses this delay. T2_Ismetelt_olvasas_kezdodik then sets the
// interval to 2000 or 4000 ms, depending on the type row.
constexpr int kFirstRepeatedReadMs = 200;
constexpr int kRepeatShortMs = 2000;
constexpr int kRepeatLongMs = 4000;
// Delay on Timer5 between ReadOnly_Programming1 and the mode switch that ProgrammingTimer
// performs.
constexpr int kModeSwitchDelayMs = 400;

int typeComboRow(const TFormQ& form) { return form.state().typeRow; }

} // namespace

// With SpeedButton1 checked, this only sends Read Data and returns. Otherwise it builds the
// configuration image, sends Load Data with it, and logs the load in Memo1. The build must come
// first because sendLoadData takes state().programImage as it stands at the moment of sending.
void TFormQ::Read_Write_Single_Gomb() {
    Label41->setText(QStringLiteral("Comment:"));
    ledOn();
    if (SpeedButton1->isChecked()) {
        sendReadData();
        return;
    }
    BuildConfigurationImage();
    sendLoadData();
    memoNoScrollBars(Memo1);
    memoClear(Memo1);
    memoAddLines(Memo1, {" Load Parameters without Store", " ***************************************"});
    if (device::isQuadRow(typeComboRow(*this))) {
        memoAdd(Memo1, QStringLiteral(" Modulator Type \tQuad"));
        memoAdd(Memo1, QStringLiteral(" Modul Number\t%1").arg(state().currentModule));
    } else {
        memoAdd(Memo1, QStringLiteral(" Modulator Type \tSingle"));
    }
    // Turns currentModule into an index into selectedMemory that is always in range 0..3. For
    // example, module 3 gives index 2, and an out-of-range 0 or 7 is clamped to 1 or 4, giving
    // index 0 or 3.
    const std::size_t moduleIndex = static_cast<std::size_t>(std::clamp(state().currentModule, 1, 4) - 1);
    const int memory = state().store.working().selectedMemory[moduleIndex];
    memoAdd(Memo1, QStringLiteral(" Settings from \tMemory %1").arg(memory));
    memoAddLines(Memo1, {" ", " Send Load Program command"});
}

void TFormQ::sendReadData() { sendCommand(*this, controlExchange(*this).startReadData()); }

void TFormQ::sendLoadData() {
    sendCommand(*this, controlExchange(*this).startLoadData(state().currentModule, state().programImage));
}

// Checking RadioButton1 starts repeated reading: the first read comes after 200 ms, and Button10
// stays disabled until reading stops. Any other state goes through stopRepeatedReading.
void TFormQ::Single_Continous() {
    if (RadioButton1->isChecked()) {
        RadioButton2->setChecked(false);
        Timer2->setInterval(kFirstRepeatedReadMs);
        Timer2->start();
        Button10->setEnabled(false);
    } else {
        stopRepeatedReading();
    }
}

// Stops Timer2 and resets the radio pair to the non-repeating choice. Button10 is re-enabled only
// when Timer3 is not running, so a Timer3 wait keeps it disabled.
void TFormQ::stopRepeatedReading() {
    Timer2->stop();
    RadioButton2->setChecked(true);
    RadioButton1->setChecked(false);
    if (!Timer3->isActive()) Button10->setEnabled(true);
}

// Runs on each Timer2 tick. The interval is set again on every tick, so after the 200 ms first
// read the period becomes 4000 ms for slow types and 2000 ms for all others.
void TFormQ::T2_Ismetelt_olvasas_kezdodik() {
    const bool slow = device::repeatsSlowly(typeComboRow(*this));
    Timer2->setInterval(slow ? kRepeatLongMs : kRepeatShortMs);
    RadioButton1->setText(slow ? QStringLiteral("Repetition Time 4 sec") : QStringLiteral("Repetition Time 2 sec"));
    ledOn();
    sendReadData();
}

// Timer4 is stopped first so that it fires once per answer wait. While a verification read is
// pending, its outcome goes only to the verifier: it is neither recorded in the history nor
// decoded here.
void TFormQ::T4_olvasasiCiklus_kezelo() {
    Timer4->stop();
    const link::ExchangeOutcome outcome = finishAnswerWait(*this, link::AnswerTimer::Timer4);
    link::ui::VerifiedProgramming& verification = link::ui::verifiedProgramming(*this);
    if (verification.pending()) {
        verification.finish(outcome);
        return;
    }
    monitor::ui::recordRepeatedReading(*this, static_cast<std::int64_t>(outcome.answerSize));
    const QString status = linkText(outcome.statusText);
    // A missing answer always replaces the label with the no-answer text. Any other status
    // replaces the label only when it is not empty, so an empty status leaves the previous text in
    // place.
    if (outcome.verdict == link::Verdict::NoAnswer) Label41->setText(noAnswerText(*this, status));
    else if (!status.isEmpty()) Label41->setText(status);
    if (!outcome.logLine.empty()) memoAdd(Memo1, linkText(outcome.logLine));
    if (outcome.verdict == link::Verdict::Readback) DecodeReadback();
    // Only a Programmed verdict arms the verification of the block that was just loaded.
    if (outcome.verdict == link::Verdict::Programmed) verification.startAfterAcknowledgement();
}

// Repeated reading is stopped at once. The switch itself is deferred by 400 ms through Timer5.
void TFormQ::ReadOnly_Programming1() {
    stopRepeatedReading();
    Timer5->setInterval(kModeSwitchDelayMs);
    Timer5->start();
}

// Timer5 is stopped before the switch, so modeSwitch runs once per ReadOnly_Programming1.
void TFormQ::ProgrammingTimer() {
    Timer5->stop();
    modeSwitch();
}

} // namespace tervane::app
