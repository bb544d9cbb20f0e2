#pragma once
// The one way the window's commands and transactions reach the controller: the device session
// of the socket module, its control exchange and its answer waits.

#include "link/ControlExchange.h"
#include "link/Datagrams.h"

#include <QString>
#include <string_view>

namespace tervane::app {

class TFormQ;

inline const QString kCommunicationError = QString::fromLatin1(link::kCommunicationErrorText);

// The command road on the session's operation state and reply buffer.
link::ControlExchange& controlExchange(TFormQ& form);

// Builds the address and sends one datagram through the control server (its answer length
// cleared). A failure is reported on the status line; the caller still arms its timer.
bool sendToController(TFormQ& form, const link::Datagram& datagram);

// Sends the command's datagram and arms the wait for its answer. Returns whether the datagram
// went out.
bool sendCommand(TFormQ& form, const link::CommandStart& command);

// Starts the wait of a command on its timer (Timer1 or Timer4) for intervalMs.
void armAnswerTimer(TFormQ& form, link::AnswerTimer timer, int intervalMs);

// The wait on this timer is over: what the exchange decided, the control server released as
// it says.
link::ExchangeOutcome finishAnswerWait(TFormQ& form, link::AnswerTimer timer, std::uint8_t inputMask = 0);

// Lets go of the local port held for the control commands (a reset awaits no answer).
void releaseControlServer(TFormQ& form);

// What the waiting timer reports when no answer came: usual, unless the last send already
// failed on this machine (the port held by another program), which is then named again so
// the timer does not hide it behind "Device answer not received !".
QString noAnswerText(const TFormQ& form, const QString& usual);

inline QString linkText(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace tervane::app
