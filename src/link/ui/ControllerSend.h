#pragma once
// The one way the window's commands and transactions send to the controller.

#include "link/Datagrams.h"

#include <QString>

namespace tervane::app {

class TFormQ;

inline const QString kCommunicationError = QStringLiteral("Communication Error !  Check IP Address and Cable !");

// Clears the answer length, builds the address and sends one datagram through the control
// server. A failure is reported on the status line; the caller still arms its timer.
bool sendToController(TFormQ& form, const link::Datagram& datagram);

// What the waiting timer reports when no answer came: usual, unless the last send already
// failed on this machine (the port held by another program), which is then named again so
// the timer does not hide it behind "Device answer not received !".
QString noAnswerText(const TFormQ& form, const QString& usual);

} // namespace tervane::app
