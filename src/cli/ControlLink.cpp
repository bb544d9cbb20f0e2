/*
 * Runs one blocking exchange with the controller per call. Each call opens a fresh socket on the
 * local answer port and drains whatever is already queued before sending. run then feeds
 * controller datagrams into a ControlExchange built on this link's persistent state and reply
 * buffer until the deadline. It closes the socket and takes the outcome from the exchange's timer.
 * sendOnly and samplingHandshake share the same open-and-send step.
 */
#include "cli/ControlLink.h"

#include "link/AnswerChecks.h"

#include <chrono>

namespace tervane::cli {

namespace {
using Clock = std::chrono::steady_clock;
// Bounds the drain so a steady flood cannot hold off the send forever.
constexpr int kMaxStaleDatagrams = 1000; // bounds the drain before a send
} // namespace

// Both the port and the dotted address text must match exactly.
bool ControlLink::fromController(const UdpDatagram& datagram) const {
    return datagram.peer.port == m_settings.controller.port && datagram.peer.address == m_settings.controller.address;
}

bool ControlLink::openAndSend(BlockingUdpSocket& socket, const link::Datagram& datagram, ExchangeResult& result) {
    std::string error;
    // bindAddressFor binds loopback only for a loopback controller, every local address otherwise.
    if (!socket.open(bindAddressFor(m_settings.controller.address), m_settings.localPort, error)) {
        result.localFailure = true;
        result.error = error;
        return false;
    }
    // Whatever is queued now arrived before the request (a late answer to an earlier command):
    // it is no answer to this one.
    for (int i = 0; i < kMaxStaleDatagrams && socket.receive(std::chrono::milliseconds(0)); ++i) {
    }
    if (!socket.sendTo(datagram, m_settings.controller, error)) {
        result.localFailure = true;
        result.error = error;
        return false;
    }
    return true;
}

ExchangeResult ControlLink::run(const link::CommandStart& command, std::uint8_t inputMask) {
    ExchangeResult result;
    BlockingUdpSocket socket(m_settings.trace);
    if (!openAndSend(socket, command.datagram, result)) return result;

    // The exchange works on m_state and m_reply, so their contents carry over to the next call.
    link::ControlExchange road = exchange();
    auto deadline = Clock::now() + std::chrono::milliseconds(command.waitMs);
    for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        // duration_cast truncates, so 0.7 ms left becomes 0; the extra millisecond makes poll wait
        // past the deadline instead of spinning.
        auto answer = socket.receive(left + std::chrono::milliseconds(1));
        // Skipped datagrams do not stop the clock; the deadline stays as it was.
        if (!answer || !fromController(*answer)) continue; // a stranger's datagram is no answer
        const link::Arrival arrival = road.arrive(answer->bytes);
        // An accepted arrival with a new wait restarts the deadline from now, e.g. 50 ms after
        // this arrival.
        if (arrival.accepted && arrival.shortenedWaitMs)
            deadline = Clock::now() + std::chrono::milliseconds(*arrival.shortenedWaitMs);
    }
    // The port is released before the outcome is judged.
    socket.close();
    // The outcome always comes from the timer firing, whether or not anything arrived.
    result.outcome = road.timerFired(command.timer, inputMask);
    return result;
}

ExchangeResult ControlLink::sendOnly(const link::Datagram& datagram) {
    ExchangeResult result;
    BlockingUdpSocket socket(m_settings.trace);
    // Only a local failure can be reported; the outcome stays at its default.
    openAndSend(socket, datagram, result);
    return result;
}

ExchangeResult ControlLink::samplingHandshake(const link::Datagram& datagram, int waitMs, bool& answered) {
    ExchangeResult result;
    answered = false;
    BlockingUdpSocket socket(m_settings.trace);
    if (!openAndSend(socket, datagram, result)) return result;
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    // Ends at the first sampling answer from the controller or at the deadline; other datagrams
    // from the controller leave answered false.
    for (auto now = Clock::now(); now < deadline && !answered; now = Clock::now()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        auto answer = socket.receive(left + std::chrono::milliseconds(1));
        if (answer && fromController(*answer)) answered = link::isSamplingAnswer(answer->bytes);
    }
    return result;
}

} // namespace tervane::cli
