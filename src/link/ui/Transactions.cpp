// Read Data and Load Data: single and repeated reading of the device, loading the
// configuration image into one module, the answers handled by Timer4, and the deferred
// switch between the reading and programming modes.
#include "app/ui/Forms.h"
#include "app/ui/WindowState.h"
#include "app/ui/TFormQ.h"
#include "link/ui/ControllerSend.h"
#include "app/ui/WindowHelpers.h"
#include "device/DeviceCatalogue.h"
#include "link/Datagrams.h"
#include "link/ui/TFormRA.h"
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

using link::OperationState;

constexpr int kTransactionWaitMs = 300;
constexpr int kFirstRepeatedReadMs = 200;
constexpr int kRepeatShortMs = 2000;
constexpr int kRepeatLongMs = 4000;
constexpr int kModeSwitchDelayMs = 400;

void armTimer4(TFormQ& form) {
    form.Timer4->setInterval(kTransactionWaitMs);
    form.Timer4->start();
}

int typeComboRow(const TFormQ& form) { return form.state().typeRow; }

} // namespace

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
    const std::size_t moduleIndex = static_cast<std::size_t>(std::clamp(state().currentModule, 1, 4) - 1);
    const int memory = state().store.working().selectedMemory[moduleIndex];
    memoAdd(Memo1, QStringLiteral(" Settings from \tMemory %1").arg(memory));
    memoAddLines(Memo1, {" ", " Send Load Program command"});
}

void TFormQ::sendReadData() {
    state().operationState = OperationState::ReadDataSent;
    sendToController(*this, link::buildReadDataDatagram());
    armTimer4(*this);
}

void TFormQ::sendLoadData() {
    state().operationState = OperationState::LoadDataSent;
    sendToController(*this, link::buildLoadDataDatagram(state().currentModule, state().programImage));
    armTimer4(*this);
}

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

void TFormQ::stopRepeatedReading() {
    Timer2->stop();
    RadioButton2->setChecked(true);
    RadioButton1->setChecked(false);
    if (!Timer3->isActive()) Button10->setEnabled(true);
}

void TFormQ::T2_Ismetelt_olvasas_kezdodik() {
    const bool slow = device::repeatsSlowly(typeComboRow(*this));
    Timer2->setInterval(slow ? kRepeatLongMs : kRepeatShortMs);
    RadioButton1->setText(slow ? QStringLiteral("Repetition Time 4 sec") : QStringLiteral("Repetition Time 2 sec"));
    ledOn();
    sendReadData();
}

void TFormQ::T4_olvasasiCiklus_kezelo() {
    Timer4->stop();
    link::TFormRA* socketModule = windows().FormRA;
    if (socketModule) socketModule->deactivate(socketModule->IdUDPServer2);
    const std::int64_t length = socketModule ? socketModule->answerLength(socketModule->IdUDPServer2) : 0;
    link::ui::VerifiedProgramming& verification = link::ui::verifiedProgramming(*this);
    if (verification.pending()) {
        verification.finish(length);
        return;
    }
    monitor::ui::recordRepeatedReading(*this, length);
    if (length == 0) {
        Label41->setText(noAnswerText(*this, QStringLiteral("Not found device !   Device answer not received !")));
        return;
    }
    switch (state().operationState) {
    case OperationState::ReadDataSent:
    case OperationState::LoadDataSent:
        Label41->setText(QStringLiteral("Device answer not received !"));
        break;
    case OperationState::ReadDataAnswered:
        if (length != static_cast<std::int64_t>(link::kReadbackSize))
            Label41->setText(QStringLiteral("Unknown message ! (Size Error)"));
        else if (!link::hasHead(socketModule->replyBuffer.bytes()))
            Label41->setText(QStringLiteral("Unknown Message !"));
        else
            DecodeReadback();
        break;
    case OperationState::LoadDataAnswered:
        if (length == static_cast<std::int64_t>(link::kAcknowledgementSize)) {
            Label41->setText(QStringLiteral("Device Programming process succesfully finished."));
            verification.startAfterAcknowledgement();
        } else {
            Label41->setText(QStringLiteral("Device Programming process aborted !"));
            memoAdd(Memo1, QStringLiteral(" Device answer not received !"));
        }
        break;
    default:
        break;
    }
}

void TFormQ::ReadOnly_Programming1() {
    stopRepeatedReading();
    Timer5->setInterval(kModeSwitchDelayMs);
    Timer5->start();
}

void TFormQ::ProgrammingTimer() {
    Timer5->stop();
    modeSwitch();
}

} // namespace tervane::app
