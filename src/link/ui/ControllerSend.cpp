#include "link/ui/ControllerSend.h"

#include "app/ui/Forms.h"
#include "app/ui/WindowState.h"
#include "app/ui/TFormQ.h"
#include "link/ui/TFormRA.h"

#include <QLabel>
#include <QTimer>

namespace tervane::app {

link::ControlExchange controlExchange(TFormQ& form) {
    // Without a socket module nothing can arrive: the exchange runs on an empty buffer.
    static link::ReplyBuffer noSocketModule;
    link::TFormRA* socketModule = form.windows().FormRA;
    return link::ControlExchange(form.state().operationState,
                                 socketModule ? socketModule->replyBuffer : noSocketModule);
}

bool sendToController(TFormQ& form, const link::Datagram& datagram) {
    link::TFormRA* socketModule = form.windows().FormRA;
    if (!socketModule) {
        form.Label41->setText(kCommunicationError);
        return false;
    }
    socketModule->setAnswerLength(socketModule->IdUDPServer2, 0);
    form.buildAddress();
    const bool sent = socketModule->send(socketModule->IdUDPServer2, datagram, form.state().controllerAddress,
                                         form.state().controllerPort);
    if (!sent) form.Label41->setText(noAnswerText(form, kCommunicationError));
    return sent;
}

void armAnswerTimer(TFormQ& form, link::AnswerTimer timer, int intervalMs) {
    QTimer& t = timer == link::AnswerTimer::Timer1 ? *form.Timer1 : *form.Timer4;
    if (link::TFormRA* socketModule = form.windows().FormRA) socketModule->waitTimers().start(t, intervalMs);
    else {
        t.setInterval(intervalMs);
        t.start();
    }
}

bool sendCommand(TFormQ& form, const link::CommandStart& command) {
    const bool sent = sendToController(form, command.datagram);
    armAnswerTimer(form, command.timer, command.waitMs);
    return sent;
}

QString noAnswerText(const TFormQ& form, const QString& usual) {
    const link::TFormRA* socketModule = form.windows().FormRA;
    if (!socketModule || socketModule->localSendFailure().isEmpty()) return usual;
    return kCommunicationError + QStringLiteral("  ") + socketModule->localSendFailure();
}

} // namespace tervane::app
