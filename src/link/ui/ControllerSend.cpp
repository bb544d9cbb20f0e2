/*
 * Routes the window's controller commands through the socket module's device session when FormRA
 * exists. When FormRA is absent, they fall back to a function-local exchange and the window's own
 * timers. A send rebuilds the address and reports failures on Label41. Arming picks Timer1 or
 * Timer4, and finishAnswerWait then asks the same exchange, or session, for the outcome.
 */
#include "link/ui/ControllerSend.h"

#include "app/ui/Forms.h"
#include "app/ui/WindowState.h"
#include "app/ui/TFormQ.h"
#include "link/ui/TFormRA.h"

#include <QLabel>
#include <QTimer>

namespace tervane::app {
namespace {
// Null while FormRA is absent; each helper below checks it before using the session.
link::ui::DeviceSession* deviceSession(const TFormQ& form) {
    link::TFormRA* socketModule = form.windows().FormRA;
    return socketModule ? &socketModule->session() : nullptr;
}

// Only while the windows are created or destroyed is there no session: nothing can be sent
// or arrive then, and the exchange runs on its own.
link::ControlExchange& noSessionExchange() {
    // Function-local statics are created on first use and shared by every call, so a command
    // started here is judged by the same exchange in timerFired.
    static link::OperationState state = link::OperationState::Idle;
    static link::ReplyBuffer buffer;
    static link::ControlExchange exchange(state, buffer);
    return exchange;
}
} // namespace

link::ControlExchange& controlExchange(TFormQ& form) {
    link::ui::DeviceSession* session = deviceSession(form);
    return session ? session->exchange() : noSessionExchange();
}

bool sendToController(TFormQ& form, const link::Datagram& datagram) {
    link::ui::DeviceSession* session = deviceSession(form);
    if (!session) {
        form.Label41->setText(kCommunicationError);
        return false;
    }
    // The address is built from the current widgets, so a send uses what the operator last
    // entered.
    form.buildAddress();
    const bool sent =
        session->send(link::ui::Server::Control, datagram, form.state().controllerAddress, form.state().controllerPort);
    // The text of a failure on this machine, such as a port clash, is added to the error text when
    // the session holds one.
    if (!sent) form.Label41->setText(noAnswerText(form, kCommunicationError));
    return sent;
}

void armAnswerTimer(TFormQ& form, link::AnswerTimer timer, int intervalMs) {
    if (link::ui::DeviceSession* session = deviceSession(form)) {
        session->armWait(timer, intervalMs);
        return;
    }
    // Without a session, the wait runs directly on the form's own timer for intervalMs.
    QTimer& t = timer == link::AnswerTimer::Timer1 ? *form.Timer1 : *form.Timer4;
    t.setInterval(intervalMs);
    t.start();
}

bool sendCommand(TFormQ& form, const link::CommandStart& command) {
    const bool sent = sendToController(form, command.datagram);
    armAnswerTimer(form, command.timer, command.waitMs);
    return sent;
}

link::ExchangeOutcome finishAnswerWait(TFormQ& form, link::AnswerTimer timer, std::uint8_t inputMask) {
    if (link::ui::DeviceSession* session = deviceSession(form)) return session->finishWait(timer, inputMask);
    return noSessionExchange().timerFired(timer, inputMask);
}

void releaseControlServer(TFormQ& form) {
    if (link::ui::DeviceSession* session = deviceSession(form)) session->deactivate(link::ui::Server::Control);
}

QString noAnswerText(const TFormQ& form, const QString& usual) {
    const link::ui::DeviceSession* session = deviceSession(form);
    // The usual text is kept unless the session recorded a failure on this machine; in that case
    // that failure follows the communication error text.
    if (!session || session->localSendFailure().isEmpty()) return usual;
    return kCommunicationError + QStringLiteral("  ") + session->localSendFailure();
}

} // namespace tervane::app
