#include "ts/ui/SamplingHandshake.h"

#include "link/ui/TFormRA.h"

#include <QUdpSocket>
#include <chrono>

namespace tervane::ts::ui {

bool waitForSamplingAnswer(link::TFormRA& socketModule, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    QUdpSocket* server = socketModule.IdUDPServer1;
    while (!socketModule.answerEvent.isSet()) {
        const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (remaining.count() <= 0 || !socketModule.isActive(server)) break;
        // readyRead runs the read handler inside the wait. False means time-out or a socket
        // error: give up.
        if (!server->waitForReadyRead(static_cast<int>(remaining.count()))) break;
        // Datagrams that came without a signal of their own; never once the answer is in,
        // as the stream's datagrams queued behind it would overwrite its size.
        if (!socketModule.answerEvent.isSet()) socketModule.UDPServer1_OnRead();
    }
    return socketModule.answerEvent.wait(std::chrono::milliseconds(0));
}

} // namespace tervane::ts::ui
