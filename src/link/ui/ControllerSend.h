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

} // namespace tervane::app
