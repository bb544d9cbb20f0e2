#include "cli/BlockingUdpSocket.h"

#include "cli/HexDump.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tervane::cli {

namespace {
// Large enough for any UDP payload, so recvfrom never truncates a datagram.
constexpr std::size_t kLargestDatagram = 65536;
constexpr std::uint32_t kLoopbackNetworkMask = 0xFF000000;
constexpr std::uint32_t kLoopbackNetwork = 0x7F000000;

// Zeroes the struct and stores the port in network order; false unless inet_pton accepts the text
// as dotted IPv4, so host names are not resolved.
bool toSockaddr(const std::string& address, std::uint16_t port, sockaddr_in& out) {
    std::memset(&out, 0, sizeof out);
    out.sin_family = AF_INET;
    out.sin_port = htons(port);
    return inet_pton(AF_INET, address.c_str(), &out.sin_addr) == 1;
}
} // namespace

bool isDottedIpv4(const std::string& text) {
    in_addr a{};
    return inet_pton(AF_INET, text.c_str(), &a) == 1;
}

std::string bindAddressFor(const std::string& controllerAddress) {
    in_addr a{};
    if (inet_pton(AF_INET, controllerAddress.c_str(), &a) == 1 &&
        (ntohl(a.s_addr) & kLoopbackNetworkMask) == kLoopbackNetwork)
        return "127.0.0.1";
    return "0.0.0.0";
}

BlockingUdpSocket::~BlockingUdpSocket() { close(); }

bool BlockingUdpSocket::open(const std::string& bindAddress, std::uint16_t port, std::string& error) {
    // Closing first keeps a reopen from leaving the earlier descriptor open.
    close();
    sockaddr_in local{};
    if (!toSockaddr(bindAddress, port, local)) {
        error = "bad local address " + bindAddress;
        return false;
    }
    // SOCK_CLOEXEC keeps the descriptor out of programs started by exec.
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        error = std::string("cannot create a UDP socket: ") + std::strerror(errno);
        return false;
    }
    if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        error = "cannot bind local UDP port " + std::to_string(port) + ": " + std::strerror(errno);
        // The descriptor is closed on bind failure, so isOpen stays false.
        close();
        return false;
    }
    // The buffer is sized only after a successful open; receive reads into it.
    m_buffer.resize(kLargestDatagram);
    return true;
}

void BlockingUdpSocket::close() {
    if (m_fd >= 0) ::close(m_fd);
    // -1 marks the socket closed, so a second close does nothing.
    m_fd = -1;
}

std::uint16_t BlockingUdpSocket::localPort() const {
    sockaddr_in local{};
    socklen_t length = sizeof local;
    // 0 when closed or when getsockname fails; otherwise the bound port, including one the kernel
    // chose for port 0.
    if (m_fd < 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) return 0;
    return ntohs(local.sin_port);
}

bool BlockingUdpSocket::sendTo(std::span<const std::uint8_t> bytes, const UdpPeer& to, std::string& error) {
    sockaddr_in peer{};
    if (m_fd < 0) {
        error = "the socket is not open";
        return false;
    }
    if (!toSockaddr(to.address, to.port, peer)) {
        error = "bad controller address " + to.address;
        return false;
    }
    // Traced before sending, so a failed send still appears in the trace.
    traceDatagram("-->", bytes, "to", to);
    const ssize_t sent =
        ::sendto(m_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&peer), sizeof peer);
    // A partial send counts as failure, like an error return.
    if (sent < 0 || static_cast<std::size_t>(sent) != bytes.size()) {
        error =
            std::string("cannot send to ") + to.address + ":" + std::to_string(to.port) + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

std::optional<UdpDatagram> BlockingUdpSocket::receive(std::chrono::milliseconds timeout) {
    if (m_fd < 0) return std::nullopt;
    pollfd p{m_fd, POLLIN, 0};
    // Negative timeouts become 0, and poll then returns at once; receive(0) only takes what is
    // already queued.
    const int ms = timeout.count() < 0 ? 0 : static_cast<int>(timeout.count());
    const int ready = ::poll(&p, 1, ms);
    // Timeout, poll error, or readiness without POLLIN all give an empty result.
    if (ready <= 0 || (p.revents & POLLIN) == 0) return std::nullopt;
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    const ssize_t got =
        ::recvfrom(m_fd, m_buffer.data(), m_buffer.size(), 0, reinterpret_cast<sockaddr*>(&peer), &length);
    if (got < 0) return std::nullopt;
    UdpDatagram d;
    // Copies only the received bytes; m_buffer is reused by the next call.
    d.bytes.assign(m_buffer.begin(), m_buffer.begin() + got);
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
    // The sender becomes dotted text and a host-order port, comparable with UdpPeer values.
    d.peer = {text, ntohs(peer.sin_port)};
    traceDatagram("<--", d.bytes, "from", d.peer);
    return d;
}

void BlockingUdpSocket::traceDatagram(const char* direction, std::span<const std::uint8_t> bytes,
                                      const char* preposition, const UdpPeer& peer) const {
    if (m_trace == nullptr) return;
    *m_trace << direction << ' ' << bytes.size() << " bytes " << preposition << ' ' << peer.address << ':' << peer.port
             << '\n'
             << hexDump(bytes);
    // Flushed so each datagram shows in the trace as it happens.
    m_trace->flush();
}

} // namespace tervane::cli
