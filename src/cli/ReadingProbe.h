#pragma once
// Repeated exchanges with one controller from one local port that stays bound between them,
// so that an answer arriving after its wait is seen and reported instead of being taken for
// the answer to the next request. Only datagrams from the controller's address and port count.
// One exchange at a time: a request is never sent while the previous one is still awaited.

#include "cli/BlockingUdpSocket.h"
#include "link/Datagrams.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tervane::cli {

struct ProbeAnswer {
    std::chrono::system_clock::time_point sentAt;
    std::optional<std::vector<std::uint8_t>> answer; // the first datagram of the controller
    double durationSeconds = 0;                      // to the answer, or the whole wait
    bool localFailure = false;
    std::string error;
};

// A datagram of the controller that came after the exchange it belongs to had ended.
struct LateAnswer {
    std::chrono::system_clock::time_point noticedAt;
    std::size_t bytes = 0;
    double afterSeconds = 0;      // since that exchange's request left
    bool requestAnswered = false; // the exchange already had its answer: this one is a repeat
};

class ReadingProbe {
public:
    using StopRequested = std::function<bool()>;

    ReadingProbe(UdpPeer controller, std::uint16_t localPort, std::ostream* trace = nullptr);

    // Binds the local port (0: any free one) for the probe's whole life.
    bool open(std::string& error);
    std::uint16_t localPort() const { return m_socket.localPort(); }
    const UdpPeer& controller() const { return m_controller; }

    // Sends the request and waits at most waitMs for the controller's first datagram.
    // Datagrams still queued from the previous exchange go to `late` before the send.
    ProbeAnswer ask(const link::Datagram& request, int waitMs, std::vector<LateAnswer>& late);

    // Waits until the deadline, or until stopRequested says so; whatever the controller
    // sends meanwhile belongs to the last exchange and goes to `late`.
    void idleUntil(std::chrono::steady_clock::time_point deadline, const StopRequested& stopRequested,
                   std::vector<LateAnswer>& late);

private:
    bool fromController(const UdpDatagram& datagram) const;
    void noteLate(const UdpDatagram& datagram, std::vector<LateAnswer>& late);

    UdpPeer m_controller;
    std::uint16_t m_requestedPort;
    BlockingUdpSocket m_socket;
    std::chrono::steady_clock::time_point m_lastSent{};
    bool m_lastAnswered = true;
};

} // namespace tervane::cli
