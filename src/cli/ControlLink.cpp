#include "cli/ControlLink.h"

#include "link/ReceiveDispatch.h"

#include <chrono>

namespace tervane::cli {

namespace {
using Clock = std::chrono::steady_clock;
constexpr int kMaxStaleDatagrams = 1000; // bounds the drain before a send
}

bool ControlLink::fromController(const UdpDatagram& datagram) const {
    return datagram.peer.port == m_settings.controller.port && datagram.peer.address == m_settings.controller.address;
}

bool ControlLink::openAndSend(BlockingUdpSocket& socket, const link::Datagram& datagram, ExchangeResult& result) {
    std::string error;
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

ExchangeResult ControlLink::exchange(const link::Datagram& datagram, link::OperationState state, int waitMs) {
    ExchangeResult result;
    result.state = state;
    m_reply.clearLength();
    BlockingUdpSocket socket(m_settings.trace);
    if (!openAndSend(socket, datagram, result)) return result;

    auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        auto answer = socket.receive(left + std::chrono::milliseconds(1));
        if (!answer || !fromController(*answer)) continue; // a stranger's datagram is no answer
        const link::DispatchDecision decision = link::dispatchControlAnswer(result.state);
        if (!decision.accept) continue;
        m_reply.store(answer->bytes);
        const auto shortened = decision.timer1IntervalMs ? decision.timer1IntervalMs : decision.timer4IntervalMs;
        if (shortened) deadline = Clock::now() + std::chrono::milliseconds(*shortened);
        if (decision.nextState) result.state = *decision.nextState;
    }
    return result;
}

ExchangeResult ControlLink::sendOnly(const link::Datagram& datagram) {
    ExchangeResult result;
    m_reply.clearLength();
    BlockingUdpSocket socket(m_settings.trace);
    openAndSend(socket, datagram, result);
    return result;
}

ExchangeResult ControlLink::samplingHandshake(const link::Datagram& datagram, int waitMs, bool& answered) {
    ExchangeResult result;
    answered = false;
    BlockingUdpSocket socket(m_settings.trace);
    if (!openAndSend(socket, datagram, result)) return result;
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    for (auto now = Clock::now(); now < deadline && !answered; now = Clock::now()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        auto answer = socket.receive(left + std::chrono::milliseconds(1));
        if (answer && fromController(*answer))
            answered = link::isSamplingAnswer(answer->bytes.size()) && link::hasHead(answer->bytes);
    }
    return result;
}

} // namespace tervane::cli
