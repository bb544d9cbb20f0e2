// The general control commands (Query, Reset, input selector, its store, TS off) and the
// handler of Timer1 that consumes the controller's status reply and adapts the window.
#include "app/ui/Forms.h"
#include "app/ui/SpeedButtonGroup.h"
#include "app/ui/TFormQ.h"
#include "link/ui/ControllerSend.h"
#include "app/ui/WindowState.h"
#include "app/ui/WindowHelpers.h"
#include "app/ui/WindowColours.h"
#include "auxiliary/ui/TAboutBox.h"
#include "device/DeviceCatalogue.h"
#include "link/StatusReply.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace tervane::app {
namespace {

constexpr std::uint32_t kLedOn = colour::kLedOn;
constexpr std::uint32_t kLedOff = colour::kLedOff;
constexpr std::uint32_t kLedWarning = colour::kLedWarning;
constexpr std::uint32_t kLedCommunicationError = colour::kLedCommunicationError;
constexpr std::uint32_t kControllerLedReset = colour::kLedReset;

void clearIdentityLabels(TFormQ& form) {
    form.Label38->setText(QString());
    form.Label39->setText(QStringLiteral("Type:"));
    form.Label40->setText(QStringLiteral("Serial Number:"));
    form.Label43->setText(QStringLiteral("QV-Net Controller:"));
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
    showModulatorCount(form.Panel15, quad);
    for (QToolButton* b : {form.SpeedButton4, form.SpeedButton5, form.SpeedButton6, form.SpeedButton7,
                           form.SpeedButton13, form.SpeedButton14, form.SpeedButton15, form.SpeedButton16,
                           form.SpeedButton17})
        b->setEnabled(quad);
}

void setTypeComboText(QComboBox* combo, const QString& text) {
    if (combo->isEditable()) combo->setEditText(text);
    else combo->setCurrentText(text);
}

// Adapts the window to the device a status reply reports.
void showStatusReply(TFormQ& form, const link::StatusReply& reply) {
    const int type = reply.typeCode;
    const int previousRow = form.state().typeRow;
    // Describe type also writes the band label and parks the code in the type row.
    form.describeType(type);
    form.Label38->setText(qs(device::describeTypeCode(type)));
    form.Label39->setText(QStringLiteral("Type: QV-%1").arg(type));
    form.state().lastTypeCode = type;

    if (const std::optional<int> row = device::rowForTypeCode(type)) {
        setTypeComboText(form.ComboBox10, QStringLiteral("  QV-%1").arg(type));
        showModuleCount(form, device::isQuadCode(reply.typeCode));
        form.ComboBox10->setCurrentIndex(*row);
        form.state().typeRow = *row;
        form.ipInputLayout();
        form.selectTypeRow(*row);
        form.CheckRfBand();
    } else {
        // Not a modulator (analyser, converter, controller, unknown code): it is only
        // described; the type row, the layout and the View menu stay as they were.
        form.state().typeRow = previousRow;
    }

    form.Label40->setText(QStringLiteral("Serial Number:   %1").arg(reply.serial));
    form.state().lastSerial = reply.serial;

    form.Label43->setText(QStringLiteral("QV-Net Controller: %1.%2").arg(reply.versionMajor).arg(reply.versionMinor));
    if (auxiliary::TAboutBox* about = form.windows().AboutBox)
        about->Label5->setText(
            QStringLiteral("QV-Net Controller: \tV %1.%2").arg(reply.versionMajor).arg(reply.versionMinor));

    showInputPosition(form, reply.inputMask);
    form.showMemory();
}

} // namespace

void TFormQ::Query_gomb() {
    const link::CommandStart command = controlExchange(*this).startQuery();
    stopRepeatedReading();
    clearIdentityLabels(*this);
    // The LED turns green only once the request is out; a failed send shows red instead.
    setColor(Panel24, sendToController(*this, command.datagram) ? kLedOn : kLedCommunicationError);
    armAnswerTimer(*this, command.timer, command.waitMs);
}

void TFormQ::Reset_Gomb() {
    const link::CommandStart command = controlExchange(*this).startReset();
    stopRepeatedReading();
    ledOn();
    const bool sent = sendToController(*this, command.datagram);
    releaseControlServer(*this);
    // Nothing went out, so there is no reset to wait for: keep the error on the status line
    // and the window usable instead of reporting a reset that never happened.
    if (!sent) return;
    Label41->setText(linkText(link::kResetSentText));
    setColor(Panel25, kControllerLedReset);
    armAnswerTimer(*this, command.timer, command.waitMs);
    setEnabled(false);
}

void TFormQ::Input_Selector_gombok_valtoznak() {
    const int mask = selectedInputMask(*this);
    const int previous = state().lastInputMask;
    state().lastInputMask = mask;
    if (mask == previous) return;
    stopRepeatedReading();
    ledOn();
    const link::CommandStart command = controlExchange(*this).startInputSelector(static_cast<std::uint8_t>(mask));
    clearIdentityLabels(*this);
    sendCommand(*this, command);
}

void TFormQ::Store_Output_Selector_gomb() {
    stopRepeatedReading();
    ledOn();
    const link::CommandStart command = controlExchange(*this).startStoreOutputSelector();
    clearIdentityLabels(*this);
    sendCommand(*this, command);
}

void TFormQ::TS_off_Gomb() {
    const link::CommandStart command = controlExchange(*this).startTsOff();
    stopRepeatedReading();
    ledOn();
    sendCommand(*this, command);
}

void TFormQ::Timer1_csenget_ACK_jott() {
    Timer1->stop();
    setEnabled(true);
    const link::ExchangeOutcome outcome =
        finishAnswerWait(*this, link::AnswerTimer::Timer1, static_cast<std::uint8_t>(state().lastInputMask));
    if (outcome.verdict == link::Verdict::ResetFinished) setColor(Panel25, kLedOff);
    const QString status = linkText(outcome.statusText);
    Label41->setText(outcome.verdict == link::Verdict::NoAnswer ? noAnswerText(*this, status) : status);
    if (outcome.reply) showStatusReply(*this, *outcome.reply);
    if (outcome.followUp) sendCommand(*this, *outcome.followUp);
    if (!outcome.completionText.empty()) Label41->setText(linkText(outcome.completionText));
    if (outcome.lamp != link::Lamp::Unchanged)
        setColor(Panel24, outcome.lamp == link::Lamp::Off ? kLedOff : kLedWarning);
}

} // namespace tervane::app
