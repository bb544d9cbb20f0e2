/*
 * Implements the main window's control-link handlers. Each command asks the control exchange for a
 * CommandStart and sends its datagram through the session's control server to the address built
 * from CheckBox1, Edit5 and UpDown1, then arms an answer wait. When Timer1 (control answers) or
 * Timer4 (Read Data / Load Data) fires, the wait is finished and the ExchangeOutcome becomes
 * status text, LED colours, a shown status reply, a follow-up command or a callback. Timer2 drives
 * repeated reading, Timer3 turns the LED off and Timer5 defers the mode switch. The session is
 * looked up on every use, since FormRA can be null.
 */
#include "link/ui/LinkController.h"

#include "app/ui/Forms.h"
#include "app/ui/SpeedButtonGroup.h"
#include "app/ui/WindowColours.h"
#include "app/ui/WindowHelpers.h"
#include "app/ui/WindowState.h"
#include "device/DeviceCatalogue.h"
#include "link/ControllerAddress.h"
#include "link/StatusReply.h"
#include "link/ui/DeviceSession.h"
#include "link/ui/TFormRA.h"
#include "link/ui/VerifiedProgramming.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace tervane::link::ui {

using app::memoAdd;
using app::memoAddLines;
using app::qs;
using app::setColor;

namespace {

// Converted once from Latin-1. It is used alone on the status line and as the prefix of
// noAnswerText.
const QString kCommunicationError = QString::fromLatin1(kCommunicationErrorText);

// Intervals in milliseconds. The first repeated read comes 200 ms after "repetition" is chosen;
// later reads come every 2 or 4 s, depending on device::repeatsSlowly; the mode switch waits 400
// ms.
constexpr int kFirstRepeatedReadMs = 200;
constexpr int kRepeatShortMs = 2000;
constexpr int kRepeatLongMs = 4000;
constexpr int kModeSwitchDelayMs = 400;

// The size comes from the string_view, so the core's text needs no terminating null.
QString linkText(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A non-editable combo only switches to an existing item with this text, so the edit text is
// written only when the combo is editable.
void setTypeComboText(QComboBox& combo, const QString& text) {
    if (combo.isEditable()) combo.setEditText(text);
    else combo.setCurrentText(text);
}

// Only while the windows are created or destroyed is there no session: nothing can be sent
// or arrive then, and the exchange runs on its own.
ControlExchange& noSessionExchange() {
    // Function-local statics, built on first use and shared by every LinkController. The state and
    // the buffer are declared before the exchange that refers to them, so they are destroyed after
    // it.
    static OperationState state = OperationState::Idle;
    static ReplyBuffer buffer;
    static ControlExchange exchange(state, buffer);
    return exchange;
}

} // namespace

LinkController::LinkController(const LinkControls& controls, app::WindowState& state, const app::Forms& windows,
                               VerifiedProgramming& verification)
    : m_c(controls), m_state(state), m_windows(windows), m_verification(verification) {}

// ---- The device session ----

DeviceSession* LinkController::session() const {
    // FormRA is null until the socket module exists, and every caller of session() handles the
    // null result.
    TFormRA* socketModule = m_windows.FormRA;
    return socketModule ? &socketModule->session() : nullptr;
}

ControlExchange& LinkController::exchange() {
    DeviceSession* s = session();
    // Without a session, the local fallback exchange still hands out CommandStarts, so the
    // handlers need no null check of their own.
    return s ? s->exchange() : noSessionExchange();
}

// Builds the address and sends one datagram through the control server. A failure is reported
// on the status line; the caller still arms its timer.
bool LinkController::sendToController(const Datagram& datagram) {
    DeviceSession* s = session();
    // Without a session nothing can be sent, and only the plain error is shown.
    if (!s) {
        m_c.Label41.setText(kCommunicationError);
        return false;
    }
    // The address is rebuilt before every send, so edits to the address controls count at once.
    buildAddress();
    const bool sent = s->send(Server::Control, datagram, m_state.controllerAddress, m_state.controllerPort);
    if (!sent) m_c.Label41.setText(noAnswerText(kCommunicationError));
    return sent;
}

// The timer is armed even when the send failed, so the wait still ends in a verdict from the
// exchange.
bool LinkController::sendCommand(const CommandStart& command) {
    const bool sent = sendToController(command.datagram);
    armAnswerTimer(command.timer, command.waitMs);
    return sent;
}

void LinkController::armAnswerTimer(AnswerTimer timer, int intervalMs) {
    // With a session the wait belongs to the session; the window's Timer1 or Timer4 is started
    // directly only when there is no session.
    if (DeviceSession* s = session()) {
        s->armWait(timer, intervalMs);
        return;
    }
    QTimer& t = timer == AnswerTimer::Timer1 ? m_c.Timer1 : m_c.Timer4;
    t.setInterval(intervalMs);
    t.start();
}

ExchangeOutcome LinkController::finishAnswerWait(AnswerTimer timer, std::uint8_t inputMask) {
    // Without a session, the fallback exchange judges the expired wait.
    if (DeviceSession* s = session()) return s->finishWait(timer, inputMask);
    return noSessionExchange().timerFired(timer, inputMask);
}

void LinkController::releaseControlServer() {
    // Reset calls this right after its send, whether or not the send succeeded.
    if (DeviceSession* s = session()) s->deactivate(Server::Control);
}

// What the waiting timer reports when no answer came: usual, unless the last send already
// failed on this machine (the port held by another program), which is then named again so
// the timer does not hide it behind "Device answer not received !".
QString LinkController::noAnswerText(const QString& usual) const {
    const DeviceSession* s = session();
    // Example: with the local failure "X", the result is kCommunicationError, two spaces, then
    // "X".
    if (!s || s->localSendFailure().isEmpty()) return usual;
    return kCommunicationError + QStringLiteral("  ") + s->localSendFailure();
}

// ---- Address and LEDs ----

void LinkController::buildAddress() {
    // Stored in the window state, where every send reads the address and port.
    m_state.controllerAddress =
        composeControllerAddress(m_c.CheckBox1.isChecked(), m_c.Edit5.text().toStdString(), m_c.UpDown1.value());
}

void LinkController::UpDown_IP_Address_Lepteto() {
    buildAddress();
    m_c.Label37.setText(qs(addressLabelText(m_c.CheckBox1.isChecked(), m_state.controllerAddress)));
}

void LinkController::Use_QV_Net_jelolo() {
    UpDown_IP_Address_Lepteto();
    m_c.Edit5.setVisible(!m_c.CheckBox1.isChecked());
}

// The LED stays green until Timer3 fires; Button10 stays off for that time.
void LinkController::ledOn() {
    setColor(&m_c.Panel24, app::colour::kLedOn);
    m_c.Timer3.start();
    m_c.Button10.setEnabled(false);
}

void LinkController::T3_zoldLEDkialszik() {
    m_c.Timer3.stop();
    setColor(&m_c.Panel24, app::colour::kLedOff);
    // Button10 comes back only in "single" mode; during repetition it stays off.
    if (m_c.RadioButton2.isChecked()) m_c.Button10.setEnabled(true);
}

// ---- General commands and the status reply ----

void LinkController::clearIdentityLabels() {
    // The identity labels go back to bare captions before each command, so a stale reply is not
    // shown with the new one.
    m_c.Label38.setText(QString());
    m_c.Label39.setText(QStringLiteral("Type:"));
    m_c.Label40.setText(QStringLiteral("Serial Number:"));
    m_c.Label43.setText(QStringLiteral("QV-Net Controller:"));
}

// The input buttons are looked at from input 4 down to input 1; the last one found down wins.
int LinkController::selectedInputMask() const {
    // Example: with inputs 2 and 4 both checked, the loop ends on input 2 and returns
    // kInputMasks[1]; with none checked it returns 0.
    const QToolButton* buttons[] = {&m_c.SpeedButton16, &m_c.SpeedButton15, &m_c.SpeedButton14, &m_c.SpeedButton13};
    const int masks[] = {kInputMasks[3], kInputMasks[2], kInputMasks[1], kInputMasks[0]};
    int mask = 0;
    for (int i = 0; i < 4; ++i)
        if (buttons[i]->isChecked()) mask = masks[i];
    return mask;
}

void LinkController::showInputPosition(std::uint8_t mask) {
    app::SpeedButtonGroup& group = m_c.inputGroup;
    // Exclusive mode is set before pressing, so the group keeps exactly one button down. Mask 0,
    // or a mask with several bits set, releases all the buttons.
    group.setAllowAllUp(false);
    switch (mask) {
    case 1: group.setDown(&m_c.SpeedButton13); break;
    case 2: group.setDown(&m_c.SpeedButton14); break;
    case 4: group.setDown(&m_c.SpeedButton15); break;
    case 8: group.setDown(&m_c.SpeedButton16); break;
    default:
        group.setAllowAllUp(true);
        group.releaseAll();
        break;
    }
}

void LinkController::showModuleCount(bool quad) {
    app::showModulatorCount(&m_c.Panel15, quad);
    // QAM 1..4, the four inputs and the input Store button are usable only on a quad type.
    for (QToolButton* b :
         {&m_c.SpeedButton4, &m_c.SpeedButton5, &m_c.SpeedButton6, &m_c.SpeedButton7, &m_c.SpeedButton13,
          &m_c.SpeedButton14, &m_c.SpeedButton15, &m_c.SpeedButton16, &m_c.SpeedButton17})
        b->setEnabled(quad);
}

// Adapts the window to the device a status reply reports.
void LinkController::showStatusReply(const StatusReply& reply) {
    const int type = reply.typeCode;
    // Kept because describeReportedType may park the code in typeRow; the old row is restored for
    // types without a combo row.
    const int previousRow = m_state.typeRow;
    // Describing the type also writes the band label and parks the code in the type row.
    if (describeReportedType) describeReportedType(type);
    m_c.Label38.setText(qs(device::describeTypeCode(type)));
    m_c.Label39.setText(QStringLiteral("Type: QV-%1").arg(type));
    m_state.lastTypeCode = type;

    if (const std::optional<int> row = device::rowForTypeCode(type)) {
        // The text is set before the index and the module count are shown, so the combo displays
        // the reported code.
        setTypeComboText(m_c.ComboBox10, QStringLiteral("  QV-%1").arg(type));
        showModuleCount(device::isQuadCode(reply.typeCode));
        m_c.ComboBox10.setCurrentIndex(*row);
        m_state.typeRow = *row;
        if (adaptToReportedRow) adaptToReportedRow(*row);
    } else {
        // Not a modulator (analyser, converter, controller, unknown code): it is only
        // described; the type row, the layout and the View menu stay as they were.
        m_state.typeRow = previousRow;
    }

    m_c.Label40.setText(QStringLiteral("Serial Number:   %1").arg(reply.serial));
    m_state.lastSerial = reply.serial;

    m_c.Label43.setText(QStringLiteral("QV-Net Controller: %1.%2").arg(reply.versionMajor).arg(reply.versionMinor));
    if (showControllerVersion)
        showControllerVersion(
            QStringLiteral("QV-Net Controller: \tV %1.%2").arg(reply.versionMajor).arg(reply.versionMinor));

    // The input position and the memory refresh come last, after the labels and the layout fit the
    // reported type.
    showInputPosition(reply.inputMask);
    if (showCurrentMemory) showCurrentMemory();
}

void LinkController::Query_gomb() {
    const CommandStart command = exchange().startQuery();
    stopRepeatedReading();
    clearIdentityLabels();
    // The LED turns green only once the request is out; a failed send shows red instead.
    setColor(&m_c.Panel24,
             sendToController(command.datagram) ? app::colour::kLedOn : app::colour::kLedCommunicationError);
    armAnswerTimer(command.timer, command.waitMs);
}

void LinkController::Reset_Gomb() {
    const CommandStart command = exchange().startReset();
    stopRepeatedReading();
    ledOn();
    const bool sent = sendToController(command.datagram);
    // The control server is released right after the reset is sent.
    releaseControlServer();
    // Nothing went out, so there is no reset to wait for: keep the error on the status line
    // and the window usable instead of reporting a reset that never happened.
    if (!sent) return;
    m_c.Label41.setText(linkText(kResetSentText));
    setColor(&m_c.Panel25, app::colour::kLedReset);
    armAnswerTimer(command.timer, command.waitMs);
    // The window stays locked until Timer1_csenget_ACK_jott re-enables it.
    m_c.window.setEnabled(false);
}

void LinkController::Input_Selector_gombok_valtoznak() {
    const int mask = selectedInputMask();
    const int previous = m_state.lastInputMask;
    m_state.lastInputMask = mask;
    // The stored mask is updated even when it did not change, but no command is sent then.
    if (mask == previous) return;
    stopRepeatedReading();
    ledOn();
    const CommandStart command = exchange().startInputSelector(static_cast<std::uint8_t>(mask));
    clearIdentityLabels();
    (void)sendCommand(command);
}

void LinkController::Store_Output_Selector_gomb() {
    stopRepeatedReading();
    ledOn();
    const CommandStart command = exchange().startStoreOutputSelector();
    clearIdentityLabels();
    (void)sendCommand(command);
}

void LinkController::TS_off_Gomb() {
    const CommandStart command = exchange().startTsOff();
    stopRepeatedReading();
    ledOn();
    (void)sendCommand(command);
}

void LinkController::Timer1_csenget_ACK_jott() {
    m_c.Timer1.stop();
    m_c.window.setEnabled(true);
    const ExchangeOutcome outcome =
        finishAnswerWait(AnswerTimer::Timer1, static_cast<std::uint8_t>(m_state.lastInputMask));
    if (outcome.verdict == Verdict::ResetFinished) setColor(&m_c.Panel25, app::colour::kLedOff);
    const QString status = linkText(outcome.statusText);
    // Only a missing answer gets the local send failure added to the status line.
    m_c.Label41.setText(outcome.verdict == Verdict::NoAnswer ? noAnswerText(status) : status);
    if (outcome.reply) showStatusReply(*outcome.reply);
    // A follow-up command, if any, is sent and its wait armed before the completion text below
    // replaces the status.
    if (outcome.followUp) (void)sendCommand(*outcome.followUp);
    if (!outcome.completionText.empty()) m_c.Label41.setText(linkText(outcome.completionText));
    if (outcome.lamp != Lamp::Unchanged)
        setColor(&m_c.Panel24, outcome.lamp == Lamp::Off ? app::colour::kLedOff : app::colour::kLedWarning);
}

// ---- Read Data, Load Data, repeated reading, mode switch ----

void LinkController::Read_Write_Single_Gomb() {
    m_c.Label41.setText(QStringLiteral("Comment:"));
    ledOn();
    // With "Read Only" down this is a plain read; otherwise the image is built, Load Data is sent
    // and the log describes the load.
    if (m_c.SpeedButton1.isChecked()) {
        sendReadData();
        return;
    }
    if (buildConfigurationImage) buildConfigurationImage();
    sendLoadData();
    QPlainTextEdit* memo = &m_c.Memo1;
    app::memoNoScrollBars(memo);
    app::memoClear(memo);
    memoAddLines(memo, {" Load Parameters without Store", " ***************************************"});
    if (device::isQuadRow(m_state.typeRow)) {
        memoAdd(memo, QStringLiteral(" Modulator Type \tQuad"));
        memoAdd(memo, QStringLiteral(" Modul Number\t%1").arg(m_state.currentModule));
    } else {
        memoAdd(memo, QStringLiteral(" Modulator Type \tSingle"));
    }
    // currentModule is clamped to 1..4 before indexing. Example: 0 reads memory index 0 and 7
    // reads index 3.
    const std::size_t moduleIndex = static_cast<std::size_t>(std::clamp(m_state.currentModule, 1, 4) - 1);
    const int memory = m_state.store.working().selectedMemory[moduleIndex];
    memoAdd(memo, QStringLiteral(" Settings from \tMemory %1").arg(memory));
    memoAddLines(memo, {" ", " Send Load Program command"});
}

void LinkController::sendReadData() { (void)sendCommand(exchange().startReadData()); }

void LinkController::sendLoadData() {
    (void)sendCommand(exchange().startLoadData(m_state.currentModule, m_state.programImage));
}

void LinkController::Single_Continous() {
    if (m_c.RadioButton1.isChecked()) {
        m_c.RadioButton2.setChecked(false);
        // The first read comes after 200 ms; T2_Ismetelt_olvasas_kezdodik then sets the lasting
        // interval.
        m_c.Timer2.setInterval(kFirstRepeatedReadMs);
        m_c.Timer2.start();
        m_c.Button10.setEnabled(false);
    } else {
        stopRepeatedReading();
    }
}

void LinkController::stopRepeatedReading() {
    m_c.Timer2.stop();
    m_c.RadioButton2.setChecked(true);
    m_c.RadioButton1.setChecked(false);
    // While Timer3 is still running, T3_zoldLEDkialszik re-enables the button instead.
    if (!m_c.Timer3.isActive()) m_c.Button10.setEnabled(true);
}

void LinkController::T2_Ismetelt_olvasas_kezdodik() {
    const bool slow = device::repeatsSlowly(m_state.typeRow);
    // The interval is set again on each tick, so a type change between reads takes effect at the
    // next one.
    m_c.Timer2.setInterval(slow ? kRepeatLongMs : kRepeatShortMs);
    m_c.RadioButton1.setText(slow ? QStringLiteral("Repetition Time 4 sec") : QStringLiteral("Repetition Time 2 sec"));
    ledOn();
    sendReadData();
}

void LinkController::T4_olvasasiCiklus_kezelo() {
    m_c.Timer4.stop();
    const ExchangeOutcome outcome = finishAnswerWait(AnswerTimer::Timer4);
    // A pending verification takes the whole outcome; nothing is shown or logged here.
    if (m_verification.pending()) {
        m_verification.finish(outcome);
        return;
    }
    if (onReadingJudged) onReadingJudged(static_cast<std::int64_t>(outcome.answerSize));
    const QString status = linkText(outcome.statusText);
    if (outcome.verdict == Verdict::NoAnswer) m_c.Label41.setText(noAnswerText(status));
    else if (!status.isEmpty()) m_c.Label41.setText(status);
    if (!outcome.logLine.empty()) memoAdd(&m_c.Memo1, linkText(outcome.logLine));
    if (outcome.verdict == Verdict::Readback && onReadbackArrived) onReadbackArrived();
    // After a successful program, a verification that starts re-reads the device to compare.
    if (outcome.verdict == Verdict::Programmed && m_verification.startAfterAcknowledgement()) {
        ledOn();
        sendReadData();
    }
}

void LinkController::ReadOnly_Programming1() {
    // Repeated reading stops first, so no read fires during the 400 ms wait for the mode switch.
    stopRepeatedReading();
    m_c.Timer5.setInterval(kModeSwitchDelayMs);
    m_c.Timer5.start();
}

void LinkController::ProgrammingTimer() {
    m_c.Timer5.stop();
    if (onModeSwitchDue) onModeSwitchDue();
}

} // namespace tervane::link::ui
