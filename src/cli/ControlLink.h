#pragma once
// The blocking control link: one exchange with the QV-Net controller as the window's socket
// module and timers run it. The answer socket is bound only while an answer is awaited, as the
// window's server is active only then; the receive dispatch decides what each arriving
// datagram does, and the wait ends when the (possibly shortened) timer would have fired.
// Only datagrams from the controller's address and port count, and only those that arrive
// after the request went out.

#include "cli/BlockingUdpSocket.h"
#include "link/Datagrams.h"
#include "link/OperationState.h"
#include "link/ReplyBuffer.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace tervane::cli {

// The waiting times of the window's timers, in ms.
inline constexpr int kQueryWaitMs = 500;       // Timer1 for Query
inline constexpr int kCommandWaitMs = 300;     // Timer1 for input steps, store, TS off
inline constexpr int kResetLockMs = 5000;      // Timer1 after Reset
inline constexpr int kTransactionWaitMs = 300; // Timer4 for Read Data and Load Data
inline constexpr int kSamplingAnswerWaitMs = 500;

struct LinkSettings {
    UdpPeer controller;
    std::uint16_t localPort = 56789;
    std::ostream* trace = nullptr;
};

struct ExchangeResult {
    bool localFailure = false;   // the socket could not be bound or the send failed
    std::string error;           // why, for the message
    link::OperationState state = link::OperationState::Idle; // after the dispatch
};

class ControlLink {
public:
    explicit ControlLink(LinkSettings settings) : m_settings(std::move(settings)) {}

    // Sends the datagram in the given operation state and waits waitMs, shortened as the
    // dispatch says. The last accepted answer is in reply() (length 0: none arrived).
    ExchangeResult exchange(const link::Datagram& datagram, link::OperationState state, int waitMs);

    // Sends and releases the answer port at once (Reset).
    ExchangeResult sendOnly(const link::Datagram& datagram);

    // The sampling handshake: sends and waits up to waitMs for a datagram of exactly
    // 25 bytes; answered says whether one came.
    ExchangeResult samplingHandshake(const link::Datagram& datagram, int waitMs, bool& answered);

    const link::ReplyBuffer& reply() const { return m_reply; }
    const LinkSettings& settings() const { return m_settings; }

private:
    // Only the controller's own address and port can answer.
    bool fromController(const UdpDatagram& datagram) const;
    bool openAndSend(BlockingUdpSocket& socket, const link::Datagram& datagram, ExchangeResult& result);

    LinkSettings m_settings;
    link::ReplyBuffer m_reply;
};

} // namespace tervane::cli
