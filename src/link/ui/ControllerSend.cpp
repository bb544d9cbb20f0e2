#include "link/ui/ControllerSend.h"

#include "app/ui/Forms.h"
#include "app/ui/WindowState.h"
#include "app/ui/TFormQ.h"
#include "link/ui/TFormRA.h"

#include <QLabel>

namespace tervane::app {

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

QString noAnswerText(const TFormQ& form, const QString& usual) {
    const link::TFormRA* socketModule = form.windows().FormRA;
    if (!socketModule || socketModule->localSendFailure().isEmpty()) return usual;
    return kCommunicationError + QStringLiteral("  ") + socketModule->localSendFailure();
}

} // namespace tervane::app
