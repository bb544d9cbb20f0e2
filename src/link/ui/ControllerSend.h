#pragma once
// The one way the window's commands and transactions send to the controller, and the control
// exchange they run on.

#include "link/ControlExchange.h"
#include "link/Datagrams.h"

#include <QString>
#include <string_view>

namespace tervane::app {

class TFormQ;

inline const QString kCommunicationError = QString::fromLatin1(link::kCommunicationErrorText);

// The command road on the window's operation state and the socket module's reply buffer.
link::ControlExchange controlExchange(TFormQ& form);

// Clears the answer length, builds the address and sends one datagram through the control
// server. A failure is reported on the status line; the caller still arms its timer.
bool sendToController(TFormQ& form, const link::Datagram& datagram);

// Sends the command's datagram and arms the timer that waits for its answer. Returns whether
// the datagram went out.
bool sendCommand(TFormQ& form, const link::CommandStart& command);

// Starts the waiting timer of a command (Timer1 or Timer4) for intervalMs.
void armAnswerTimer(TFormQ& form, link::AnswerTimer timer, int intervalMs);

// What the waiting timer reports when no answer came: usual, unless the last send already
// failed on this machine (the port held by another program), which is then named again so
// the timer does not hide it behind "Device answer not received !".
QString noAnswerText(const TFormQ& form, const QString& usual);

inline QString linkText(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace tervane::app
