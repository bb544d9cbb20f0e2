#pragma once
// The blocking control link: one exchange with the QV-Net controller as the window's socket
// module and timers run it. The answer socket is bound only while an answer is awaited, as the
// window's server is active only then; the receive dispatch decides what each arriving
// datagram does, and the wait ends when the (possibly shortened) timer would have fired.
// Only datagrams from the controller's address and port count, and only those that arrive
// after the request went out.

#include "cli/BlockingUdpSocket.h"
#include "link/ControlExchange.h"
#include "link/Datagrams.h"
#include "link/OperationState.h"
#include "link/ReplyBuffer.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace tervane::cli {

struct LinkSettings {
    UdpPeer controller;
    std::uint16_t localPort = 56789;
    std::ostream* trace = nullptr;
};

struct [[nodiscard]] ExchangeResult {
    bool localFailure = false;     // the socket could not be bound or the send failed
    std::string error;             // why, for the message
    link::ExchangeOutcome outcome; // what the answer (or its absence) means; not set on a local failure
};

class ControlLink {
public:
    explicit ControlLink(LinkSettings settings) : m_settings(std::move(settings)) {}

    // The command road on this link's state and reply buffer; a status reply counts only whole.
    link::ControlExchange exchange() {
        return link::ControlExchange(m_state, m_reply, link::ControlExchange::StatusLength::WholeReply);
    }

    // Sends the command, feeds what the controller sends back into the exchange until the
    // command's wait (shortened as an arrival says) is over, and returns what the timer's firing
    // means. The answer port is bound only meanwhile, as the window's server is active only then.
    ExchangeResult run(const link::CommandStart& command, std::uint8_t inputMask = 0);

    // Sends and releases the answer port at once (Reset).
    ExchangeResult sendOnly(const link::Datagram& datagram);

    // The sampling handshake: sends and waits up to waitMs for its answer (25 bytes with the
    // controller's head); answered says whether one came.
    ExchangeResult samplingHandshake(const link::Datagram& datagram, int waitMs, bool& answered);

    const link::ReplyBuffer& reply() const { return m_reply; }
    const LinkSettings& settings() const { return m_settings; }

private:
    // Only the controller's own address and port can answer.
    bool fromController(const UdpDatagram& datagram) const;
    bool openAndSend(BlockingUdpSocket& socket, const link::Datagram& datagram, ExchangeResult& result);

    LinkSettings m_settings;
    link::OperationState m_state = link::OperationState::Idle;
    link::ReplyBuffer m_reply;
};

} // namespace tervane::cli
