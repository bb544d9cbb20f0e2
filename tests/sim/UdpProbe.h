/*
 * Test helpers for loopback UDP exchanges. ascii and concat build byte vectors, UdpProbe owns one
 * bound datagram socket, eventually polls a condition, and the builders at the end assemble fixed
 * request datagrams from those pieces. The probe's constructor binds to port 0 and reads back the
 * port the kernel chose. send goes to m_target, which is loopback unless aimAt changed it. receive
 * waits with poll and then reads without blocking, recording the sender, and ask is simply send
 * followed by receive.
 */
#pragma once
// The test's side of the wire: a datagram socket on 127.0.0.1 with an ephemeral port that
// sends to and receives from loopback only, every wait bounded.

#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace tervane::sim::test {

using Bytes = std::vector<std::uint8_t>;

// Each character becomes one byte, with no terminator, so ascii("QV-Net") is six bytes.
inline Bytes ascii(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Parts are appended in the order given; an empty list gives an empty vector.
inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Copying is deleted because each probe closes its own descriptor in the destructor.
class UdpProbe {
public:
    UdpProbe() {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a = address(0);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        // sin_port is in network byte order, so it is converted before being kept.
        m_port = ntohs(a.sin_port);
    }
    ~UdpProbe() { ::close(m_fd); }
    UdpProbe(const UdpProbe&) = delete;
    UdpProbe& operator=(const UdpProbe&) = delete;

    std::uint16_t port() const { return m_port; }

    // Where send() goes: 127.0.0.1 unless a test aims at a device on another loopback address.
    void aimAt(std::uint32_t loopbackAddress) { m_target = loopbackAddress; }
    // The sender of the last datagram receive() returned, host byte order.
    std::uint32_t lastSender() const { return m_lastSender; }

    // The destination is built on every call from m_target, so an aimAt made between sends takes
    // effect on the next one.
    void send(std::uint16_t port, const Bytes& bytes) const {
        const sockaddr_in a = address(port, m_target);
        ::sendto(m_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    }

    // A poll result of 0 (timeout) or below 0 (error) yields nullopt without reading anything.
    std::optional<Bytes> receive(std::chrono::milliseconds timeout = std::chrono::milliseconds(1000)) const {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return std::nullopt;
        // 65536 bytes is more than any UDP payload, so no datagram is cut short; the vector is
        // then shrunk to the received length.
        Bytes b(65536);
        sockaddr_in from{};
        socklen_t len = sizeof from;
        // MSG_DONTWAIT keeps the read from blocking; poll has already reported the socket
        // readable.
        const ssize_t n = ::recvfrom(m_fd, b.data(), b.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0) return std::nullopt;
        // The sender is recorded only for a datagram that was actually returned.
        m_lastSender = ntohl(from.sin_addr.s_addr);
        b.resize(static_cast<std::size_t>(n));
        return b;
    }

    // The next datagram to arrive is returned, whether or not it answers this request.
    std::optional<Bytes> ask(std::uint16_t port, const Bytes& request,
                             std::chrono::milliseconds timeout = std::chrono::milliseconds(1000)) const {
        send(port, request);
        return receive(timeout);
    }

private:
    // Port and host are taken in host byte order and converted here; the host defaults to
    // 127.0.0.1.
    static sockaddr_in address(std::uint16_t port, std::uint32_t host = INADDR_LOOPBACK) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(host);
        return a;
    }

    std::uint32_t m_target = INADDR_LOOPBACK;
    // Mutable so the const receive can record the sender; it stays 0 until the first datagram
    // arrives.
    mutable std::uint32_t m_lastSender = 0;
    int m_fd = -1;
    std::uint16_t m_port = 0;
};

// Waits (bounded) until the condition holds; false when it never did.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
    // The condition is tested before any sleep, so a condition already true returns at once, and
    // even a zero limit tests it once.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        // The deadline is checked only after a failed test, with a 5 ms sleep between tests.
        if (std::chrono::steady_clock::now() > end) return false;
        ::usleep(5000);
    }
    return true;
}

// Requests written out from the documented formats.
inline Bytes queryRequest() { return ascii("QV-Net"); }
// Each builder joins the "QV-Net" head, fixed command bytes and the command's text in this exact
// order.
inline Bytes resetRequest() { return concat({ascii("QV-Net"), {0xFF, 0x00}, ascii("Reset  RQV")}); }
inline Bytes selectStep1(std::uint8_t mask) { return concat({ascii("QV-Net"), {0x11, 0x02, mask, 0x00, 0x00}, ascii("SetOut1")}); }
inline Bytes selectStep2(std::uint8_t mask) { return concat({ascii("QV-Net"), {0x11, 0x01, mask, 0xFF, 0xFF}, ascii("SetOut1")}); }
inline Bytes storeRequest() { return concat({ascii("QV-Net"), {0x11, 0x81, 0xFF, 0xFF, 0xFF}, ascii("StoreSe")}); }
inline Bytes tsOffRequest() { return concat({ascii("QV-Net"), {0x01, 0x00}, ascii("Donot Send TS"), {0xDD, 0xD5, 0x00, 0x00}}); }
inline Bytes stopSamplingRequest() { return concat({ascii("QV-Net"), {0x01, 0x00}, ascii("Do not Send TS   ")}); }
inline Bytes readDataRequest() { return concat({ascii("QV-Net"), {0x09, 0x07}, ascii(" Read Data")}); }
// The port goes high byte first: 8080 (0x1F90) becomes 0x1F, 0x90, followed by two zero bytes.
inline Bytes sendTsRequest(std::uint16_t port) {
    return concat({ascii("QV-Net"), {0x02, 0x00}, ascii("Send TS to Me"),
                   {std::uint8_t(port >> 8), std::uint8_t(port & 0xFF), 0x00, 0x00}});
}

} // namespace tervane::sim::test
