/*
 * Keeps one bound socket across exchanges with the controller. ask drains late datagrams, sends a
 * request and waits for the controller's first datagram. idleUntil fills the time between
 * exchanges and records whatever arrives. m_lastSent and m_lastAnswered carry the state of the
 * latest exchange, so a late datagram gets its delay and is marked as a repeat or not.
 */
#include "cli/ReadingProbe.h"

#include <algorithm>

namespace tervane::cli {

namespace {
using Clock = std::chrono::steady_clock;
// Waits are cut into slices this long so that a stop request is noticed soon.
constexpr std::chrono::milliseconds kStopCheckSlice{100};

double secondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}
} // namespace

// m_lastAnswered starts as true, so a datagram that arrives before any request counts as a repeat.
ReadingProbe::ReadingProbe(UdpPeer controller, std::uint16_t localPort, std::ostream* trace)
    : m_controller(std::move(controller)), m_requestedPort(localPort), m_socket(trace) {}

bool ReadingProbe::open(std::string& error) {
    return m_socket.open(bindAddressFor(m_controller.address), m_requestedPort, error);
}

// Both the address and the port must match; a datagram from another port of the controller is
// ignored.
bool ReadingProbe::fromController(const UdpDatagram& d) const {
    return d.peer.address == m_controller.address && d.peer.port == m_controller.port;
}

// The record keeps whether the exchange already had its answer, then marks it answered. For
// example, two late copies give false for the first and true for the second.
void ReadingProbe::noteLate(const UdpDatagram& d, std::vector<LateAnswer>& late) {
    late.push_back(
        {std::chrono::system_clock::now(), d.bytes.size(), secondsBetween(m_lastSent, Clock::now()), m_lastAnswered});
    m_lastAnswered = true; // a further copy is a repeat
}

ProbeAnswer ReadingProbe::ask(const link::Datagram& request, int waitMs, std::vector<LateAnswer>& late) {
    // A zero wait empties only what is already queued, so stale datagrams are not taken as the
    // answer to this request.
    while (auto queued = m_socket.receive(std::chrono::milliseconds(0)))
        if (fromController(*queued)) noteLate(*queued, late);

    ProbeAnswer out;
    out.sentAt = std::chrono::system_clock::now();
    const auto sent = Clock::now();
    // The state is reset before the send, so anything later is measured against this request.
    m_lastSent = sent;
    m_lastAnswered = false;
    if (!m_socket.sendTo(request, m_controller, out.error)) {
        out.localFailure = true;
        return out;
    }
    const auto deadline = sent + std::chrono::milliseconds(waitMs);
    // Datagrams from other senders are skipped, and the loop keeps waiting until the deadline.
    for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
        // Rounding up keeps a wait under 1 ms from becoming a zero-length receive.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
        auto datagram = m_socket.receive(left);
        if (!datagram || !fromController(*datagram)) continue;
        out.durationSeconds = secondsBetween(sent, Clock::now());
        out.answer = std::move(datagram->bytes);
        m_lastAnswered = true;
        return out;
    }
    // With no answer, the duration covers the whole wait and answer stays empty.
    out.durationSeconds = secondsBetween(sent, Clock::now());
    return out;
}

void ReadingProbe::idleUntil(Clock::time_point deadline, const StopRequested& stopRequested,
                             std::vector<LateAnswer>& late) {
    for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
        if (stopRequested && stopRequested()) return;
        // Each receive lasts at most 100 ms, so a stop request is seen within about one slice.
        const auto left = std::min(std::chrono::ceil<std::chrono::milliseconds>(deadline - now), kStopCheckSlice);
        auto datagram = m_socket.receive(left);
        if (datagram && fromController(*datagram)) noteLate(*datagram, late);
    }
}

} // namespace tervane::cli
