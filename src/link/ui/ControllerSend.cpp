#include "link/ui/ControllerSend.h"

#include "app/ui/Forms.h"
#include "app/ui/ProgramState.h"
#include "app/ui/TFormQ.h"
#include "link/ui/TFormRA.h"

#include <QLabel>

namespace tervane::app {

bool sendToController(TFormQ& form, const link::Datagram& datagram) {
    link::TFormRA* socketModule = forms().FormRA;
    form.commandMessage.assign(datagram.begin(), datagram.end());
    if (!socketModule) {
        form.Label41->setText(kCommunicationError);
        return false;
    }
    link::TFormRA::setTag(socketModule->IdUDPServer2, 0);
    form.buildAddress();
    const bool sent = socketModule->send(socketModule->IdUDPServer2, datagram, form.controllerAddress,
                                         form.state().controllerPort);
    if (!sent) form.Label41->setText(noAnswerText(kCommunicationError));
    return sent;
}

QString noAnswerText(const QString& usual) {
    const link::TFormRA* socketModule = forms().FormRA;
    if (!socketModule || socketModule->localSendFailure().isEmpty()) return usual;
    return kCommunicationError + QStringLiteral("  ") + socketModule->localSendFailure();
}

} // namespace tervane::app
