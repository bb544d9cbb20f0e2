#pragma once
// The test's side of the wire: a datagram socket on 127.0.0.1 with an ephemeral port that
// sends to and receives from loopback only, every wait bounded.

#include "support/Bytes.h"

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

namespace tervane::testsupport {

class UdpProbe {
public:
    UdpProbe() {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a = address(0);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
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

    // True when the whole datagram went out.
    bool send(std::uint16_t port, const Bytes& bytes) const {
        const sockaddr_in a = address(port, m_target);
        return ::sendto(m_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&a), sizeof a) ==
               static_cast<ssize_t>(bytes.size());
    }

    std::optional<Bytes> receive(std::chrono::milliseconds timeout = std::chrono::milliseconds(1000)) const {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return std::nullopt;
        Bytes b(65536);
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = ::recvfrom(m_fd, b.data(), b.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0) return std::nullopt;
        m_lastSender = ntohl(from.sin_addr.s_addr);
        b.resize(static_cast<std::size_t>(n));
        return b;
    }

    std::optional<Bytes> ask(std::uint16_t port, const Bytes& request,
                             std::chrono::milliseconds timeout = std::chrono::milliseconds(1000)) const {
        send(port, request);
        return receive(timeout);
    }

private:
    static sockaddr_in address(std::uint16_t port, std::uint32_t host = INADDR_LOOPBACK) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(host);
        return a;
    }

    std::uint32_t m_target = INADDR_LOOPBACK;
    mutable std::uint32_t m_lastSender = 0;
    int m_fd = -1;
    std::uint16_t m_port = 0;
};

// Waits (bounded) until the condition holds; false when it never did.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        ::usleep(5000);
    }
    return true;
}

// A loopback port that was free a moment ago: bind a probe to port 0 and release it. Another
// process may take it in between; callers that bind it retry.
inline std::uint16_t freeLoopbackPort() {
    const UdpProbe probe;
    return probe.port();
}

} // namespace tervane::testsupport
