#include "cli/ControlLink.h"

#include "link/ReceiveDispatch.h"

#include <chrono>

namespace tervane::cli {

namespace {
using Clock = std::chrono::steady_clock;
}

bool ControlLink::openAndSend(BlockingUdpSocket& socket, const link::Datagram& datagram, ExchangeResult& result) {
    std::string error;
    if (!socket.open(bindAddressFor(m_settings.controller.address), m_settings.localPort, error) ||
        !socket.sendTo(datagram, m_settings.controller, error)) {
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
        if (!answer) continue;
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
        if (answer) answered = link::isSamplingAnswer(answer->bytes.size());
    }
    return result;
}

} // namespace tervane::cli
