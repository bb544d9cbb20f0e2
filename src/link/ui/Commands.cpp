// The general control commands (Query, Reset, input selector, its store, TS off) and the
// handler of Timer1 that consumes the controller's status reply and adapts the window.
#include "app/ui/Forms.h"
#include "app/ui/SpeedButtonGroup.h"
#include "app/ui/TFormQ.h"
#include "link/AnswerChecks.h"
#include "link/ui/ControllerSend.h"
#include "app/ui/WindowState.h"
#include "app/ui/WindowHelpers.h"
#include "auxiliary/ui/TAboutBox.h"
#include "device/DeviceCatalogue.h"
#include "link/Datagrams.h"
#include "link/StatusReply.h"
#include "link/ui/TFormRA.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace tervane::app {
namespace {

using link::OperationState;

constexpr int kQueryWaitMs = 500;
constexpr int kResetLockMs = 5000;
constexpr int kCommandWaitMs = 300;

constexpr std::uint32_t kLedOn = 0x20E040;
constexpr std::uint32_t kLedOff = 0xD0E0E0;
constexpr std::uint32_t kLedWarning = 0x40E0E0;
constexpr std::uint32_t kLedCommunicationError = 0x2020F8;
constexpr std::uint32_t kControllerLedReset = 0x0000FF;
constexpr std::uint32_t kSingleColour = 0xB5CCCB;
constexpr std::uint32_t kQuadColour = 0x97C4CA;
constexpr int kMaskBits = 15;

void deactivateControlServer(const TFormQ& form) {
    if (link::TFormRA* socketModule = form.windows().FormRA) socketModule->deactivate(socketModule->IdUDPServer2);
}

std::int64_t answerLength(const TFormQ& form) {
    const link::TFormRA* socketModule = form.windows().FormRA;
    return socketModule ? socketModule->answerLength(socketModule->IdUDPServer2) : 0;
}

void clearIdentityLabels(TFormQ& form) {
    form.Label38->setText(QString());
    form.Label39->setText(QStringLiteral("Type:"));
    form.Label40->setText(QStringLiteral("Serial Number:"));
    form.Label43->setText(QStringLiteral("QV-Net Controller:"));
}

void armTimer1(TFormQ& form, int intervalMs) {
    form.Timer1->setInterval(intervalMs);
    form.Timer1->start();
}

// The input buttons are looked at from input 4 down to input 1; the last one found down wins.
int selectedInputMask(const TFormQ& form) {
    const QToolButton* buttons[] = {form.SpeedButton16, form.SpeedButton15, form.SpeedButton14, form.SpeedButton13};
    const int masks[] = {link::kInputMasks[3], link::kInputMasks[2], link::kInputMasks[1], link::kInputMasks[0]};
    int mask = 0;
    for (int i = 0; i < 4; ++i)
        if (buttons[i]->isChecked()) mask = masks[i];
    return mask;
}

void showInputPosition(TFormQ& form, std::uint8_t mask) {
    form.inputGroup->setAllowAllUp(false);
    switch (mask) {
    case 1: form.inputGroup->setDown(form.SpeedButton13); break;
    case 2: form.inputGroup->setDown(form.SpeedButton14); break;
    case 4: form.inputGroup->setDown(form.SpeedButton15); break;
    case 8: form.inputGroup->setDown(form.SpeedButton16); break;
    default:
        form.inputGroup->setAllowAllUp(true);
        form.inputGroup->releaseAll();
        break;
    }
}

void showModuleCount(TFormQ& form, bool quad) {
    form.Panel15->setText(quad ? QStringLiteral("Type of QAM Modulator:  Quad")
                               : QStringLiteral("Type of QAM Modulator:  Single"));
    setColor(form.Panel15, quad ? kQuadColour : kSingleColour);
    for (QToolButton* b : {form.SpeedButton4, form.SpeedButton5, form.SpeedButton6, form.SpeedButton7,
                           form.SpeedButton13, form.SpeedButton14, form.SpeedButton15, form.SpeedButton16,
                           form.SpeedButton17})
        b->setEnabled(quad);
}

void setTypeComboText(QComboBox* combo, const QString& text) {
    if (combo->isEditable()) combo->setEditText(text);
    else combo->setCurrentText(text);
}

} // namespace

void TFormQ::Query_gomb() {
    state().operationState = OperationState::Query;
    stopRepeatedReading();
    clearIdentityLabels(*this);
    // The LED turns green only once the request is out; a failed send shows red instead.
    if (sendToController(*this, link::buildQueryDatagram())) setColor(Panel24, kLedOn);
    else setColor(Panel24, kLedCommunicationError);
    armTimer1(*this, kQueryWaitMs);
}

void TFormQ::Reset_Gomb() {
    state().operationState = OperationState::Reset;
    stopRepeatedReading();
    ledOn();
    const bool sent = sendToController(*this, link::buildResetDatagram());
    deactivateControlServer(*this);
    // Nothing went out, so there is no reset to wait for: keep the error on the status line
    // and the window usable instead of reporting a reset that never happened.
    if (!sent) return;
    Timer1->setInterval(kResetLockMs);
    Label41->setText(QStringLiteral("Connection brake ... OK !"));
    setColor(Panel25, kControllerLedReset);
    Timer1->start();
    setEnabled(false);
}

void TFormQ::Input_Selector_gombok_valtoznak() {
    const int mask = selectedInputMask(*this);
    const int previous = state().lastInputMask;
    state().lastInputMask = mask;
    if (mask == previous) return;
    stopRepeatedReading();
    ledOn();
    state().operationState = OperationState::InputSelectorStep1;
    clearIdentityLabels(*this);
    sendToController(*this, link::buildInputSelectorStep1Datagram(static_cast<std::uint8_t>(mask & kMaskBits)));
    armTimer1(*this, kCommandWaitMs);
}

void TFormQ::Store_Output_Selector_gomb() {
    stopRepeatedReading();
    ledOn();
    state().operationState = OperationState::StoreOutputSelector;
    clearIdentityLabels(*this);
    sendToController(*this, link::buildStoreOutputSelectorDatagram());
    armTimer1(*this, kCommandWaitMs);
}

void TFormQ::TS_off_Gomb() {
    state().operationState = OperationState::TsOff;
    stopRepeatedReading();
    ledOn();
    sendToController(*this, link::buildTsOffDatagram());
    armTimer1(*this, kCommandWaitMs);
}

void TFormQ::Timer1_csenget_ACK_jott() {
    Timer1->stop();
    setEnabled(true);
    if (state().operationState == OperationState::Reset) {
        setColor(Panel25, kLedOff);
        Label41->setText(QStringLiteral("Reset process finished !"));
        return;
    }
    deactivateControlServer(*this);
    if (answerLength(*this) == 0) {
        Label41->setText(noAnswerText(*this, QStringLiteral("Device answer not received !")));
        setColor(Panel24, kLedWarning);
        return;
    }
    // No length check: a short reply is read over the older bytes still in the buffer.
    const link::StatusReply reply = link::parseStatusReply(windows().FormRA->replyBuffer.bytes());
    if (!reply.knownHead || !link::holdsStatusIdentity(static_cast<std::size_t>(answerLength(*this)))) {
        Label41->setText(QStringLiteral("Unknown Message !"));
        setColor(Panel24, kLedWarning);
        return;
    }
    Label41->setText(QStringLiteral("Comment:"));

    const int type = reply.typeCode;
    const int previousRow = state().typeRow;
    // Describe type also writes the band label and parks the code in the type row.
    describeType(type);
    Label38->setText(qs(device::describeTypeCode(type)));
    Label39->setText(QStringLiteral("Type: QV-%1").arg(type));
    state().lastTypeCode = type;

    if (const std::optional<int> row = device::rowForTypeCode(type)) {
        setTypeComboText(ComboBox10, QStringLiteral("  QV-%1").arg(type));
        showModuleCount(*this, device::isQuadCode(reply.typeCode));
        ComboBox10->setCurrentIndex(*row);
        state().typeRow = *row;
        ipInputLayout();
        selectTypeRow(*row);
        CheckRfBand();
    } else {
        // Not a modulator (analyser, converter, controller, unknown code): it is only
        // described; the type row, the layout and the View menu stay as they were.
        state().typeRow = previousRow;
    }

    Label40->setText(QStringLiteral("Serial Number:   %1").arg(reply.serial));
    state().lastSerial = reply.serial;

    Label43->setText(QStringLiteral("QV-Net Controller: %1.%2").arg(reply.versionMajor).arg(reply.versionMinor));
    if (auxiliary::TAboutBox* about = windows().AboutBox)
        about->Label5->setText(
            QStringLiteral("QV-Net Controller: \tV %1.%2").arg(reply.versionMajor).arg(reply.versionMinor));

    showInputPosition(*this, reply.inputMask);
    showMemory();

    switch (state().operationState) {
    case OperationState::Query:
        setColor(Panel24, kLedOff);
        break;
    case OperationState::InputSelectorStep1:
        state().operationState = OperationState::InputSelectorStep2;
        sendToController(*this, link::buildInputSelectorStep2Datagram(
                                    static_cast<std::uint8_t>(state().lastInputMask & kMaskBits)));
        armTimer1(*this, kCommandWaitMs);
        break;
    case OperationState::InputSelectorStep2:
        Label41->setText(QStringLiteral("Output Selector setting process successfully finished."));
        break;
    case OperationState::TsOff:
        Label41->setText(QStringLiteral("Switched off transport stream transmitting !"));
        break;
    case OperationState::StoreOutputSelector:
        Label41->setText(QStringLiteral("Store Output Selector Position process succesfully finished."));
        break;
    default:
        break;
    }
}

} // namespace tervane::app
