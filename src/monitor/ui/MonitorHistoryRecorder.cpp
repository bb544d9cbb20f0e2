/*
 * Records each outcome of the main window's repeated Read Data as a Reading in a ReadingHistory
 * and emits readingAdded after each one. The recorder is a child of the form, found again by
 * object name, so each form has one. noteReadOutcome builds the reading from the form's controller
 * address, port and module and from the socket module's reply buffer. The reading's time comes
 * from a replaceable clock.
 */
#include "monitor/ui/MonitorHistoryRecorder.h"

#include "app/ui/Forms.h"
#include "app/ui/WindowState.h"
#include "app/ui/TFormQ.h"
#include "link/ui/TFormRA.h"

#include <QRadioButton>
#include <QTimer>

#include <algorithm>

namespace tervane::monitor::ui {

namespace {
// monitorHistoryRecorder looks for this object name among the form's direct children to find the
// recorder made earlier.
const QString kRecorderName = QStringLiteral("MonitorHistoryRecorder");
// The window's words when bytes were counted but none of them was the read-back.
constexpr std::string_view kAnswerNotReceived = "Device answer not received !";
} // namespace

// Parenting to the form hands deletion to Qt; the clock starts as the system clock until setClock
// replaces it.
MonitorHistoryRecorder::MonitorHistoryRecorder(app::TFormQ& form)
    : QObject(&form), m_form(form), m_clock([] { return std::chrono::system_clock::now(); }) {
    setObjectName(kRecorderName);
}

void MonitorHistoryRecorder::noteReadOutcome(std::int64_t answerLength) {
    using link::OperationState;
    const link::TFormRA* socketModule = m_form.windows().FormRA;
    // With no socket module window, or with repetition not selected, nothing is recorded.
    if (!socketModule || !m_form.RadioButton1->isChecked()) return;
    const OperationState state = socketModule->session().operationState();
    // Only the two states after a Read Data went out count; any other operation leaves the history
    // untouched.
    if (state != OperationState::ReadDataSent && state != OperationState::ReadDataAnswered) return;

    ReadingRequest request;
    // Timer4 fires one interval after the request left; the reading is dated by the request,
    // as tervanectl watch dates its own.
    request.sentAt = m_clock() - std::chrono::milliseconds(m_form.Timer4->interval());
    request.address = m_form.state().controllerAddress;
    request.port = m_form.state().controllerPort;
    request.module = m_form.state().currentModule;

    Reading reading;
    // No bytes at all gives the no-answer message. Bytes while the state is still ReadDataSent
    // mean the read-back never arrived. Only an answered state parses the reply.
    if (answerLength <= 0) {
        reading = readingWithoutAnswer(request, kNoAnswerMessage, {});
    } else if (state == OperationState::ReadDataSent) {
        reading = readingWithoutAnswer(request, kAnswerNotReceived, {});
    } else {
        const std::span<const std::uint8_t> bytes = socketModule->replyBuffer.bytes();
        // Clamped to the buffer, so a count larger than what the buffer holds reads only the bytes
        // that are there.
        const std::size_t length = std::min(static_cast<std::size_t>(answerLength), bytes.size());
        reading = readingFromAnswer(request, bytes.first(length), {});
    }
    m_history.add(std::move(reading));
    // Emitted after add, so listeners such as the history window already see the new reading.
    emit readingAdded();
}

MonitorHistoryRecorder& monitorHistoryRecorder(app::TFormQ& form) {
    // The first call creates the recorder as a child of the form; later calls find it by name, so
    // the history survives between calls.
    if (auto* existing = form.findChild<MonitorHistoryRecorder*>(kRecorderName, Qt::FindDirectChildrenOnly))
        return *existing;
    return *new MonitorHistoryRecorder(form);
}

void recordRepeatedReading(app::TFormQ& form, std::int64_t answerLength) {
    monitorHistoryRecorder(form).noteReadOutcome(answerLength);
}

} // namespace tervane::monitor::ui
