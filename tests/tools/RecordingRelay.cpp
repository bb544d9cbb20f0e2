/*
 * Runs a background thread that passes UDP datagrams over loopback between tervanectl, a simulated
 * controller's control port and that controller's stream. Each datagram is recorded as a
 * CapturedDatagram under a mutex. start binds the three sockets and launches run, which polls them
 * until stop sets the flag or the run limit passes; captured copies the record out under the same
 * mutex. A start-sampling request is rewritten so that the simulator streams to the relay, which
 * then passes the stream on to the port tervanectl asked for.
 */
#include "tools/RecordingRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>

namespace tervane::tooltest {

namespace {
constexpr std::size_t kLargestDatagram = 65536;
// The short poll timeout lets the loop notice m_stop within about 20 ms, even when no traffic
// arrives.
constexpr int kPollMs = 20;
constexpr auto kLongestRun = std::chrono::seconds(120); // the thread never outlives a hung test
constexpr std::size_t kStartSamplingSize = 25;
constexpr std::size_t kStreamPortOffset = 21;

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

// Binds to port 0 on loopback so the kernel picks a free port, then reads that port back through
// getsockname into port. On any failure it closes the socket and returns -1.
int boundSocket(std::uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in a = loopback(0);
    socklen_t length = sizeof a;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(a.sin_port);
    return fd;
}

// The result of sendto is not checked, so a datagram that cannot be sent is simply not passed on.
void sendTo(int fd, std::uint16_t port, const std::vector<std::uint8_t>& bytes) {
    const sockaddr_in to = loopback(port);
    [[maybe_unused]] const ssize_t sent =
        ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

// A start-sampling request is recognised only by its exact 25-byte length, the six head bytes and
// the two code bytes; the terminating null of the head literal is not compared.
bool isStartSampling(const std::vector<std::uint8_t>& d) {
    return d.size() == kStartSamplingSize && std::equal(d.begin(), d.begin() + 6, "QV-Net") && d[6] == 0x02 &&
           d[7] == 0x00;
}
} // namespace

RecordingRelay::~RecordingRelay() { stop(); }

// On false, sockets that were already bound stay open until stop or the destructor closes them;
// the thread starts only once all three are bound.
bool RecordingRelay::start(std::uint16_t simulatorPort) {
    m_simulatorPort = simulatorPort;
    std::uint16_t unused = 0;
    m_control = boundSocket(m_controllerPort);
    m_device = boundSocket(unused);
    m_stream = boundSocket(m_relayStreamPort);
    if (m_control < 0 || m_device < 0 || m_stream < 0) return false;
    m_thread = std::thread(&RecordingRelay::run, this);
    return true;
}

// The thread is joined before the sockets are closed, so run never polls a closed descriptor. A
// second call does nothing more, because the thread is no longer joinable and each descriptor has
// been reset to -1.
void RecordingRelay::stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    for (int* fd : {&m_control, &m_device, &m_stream})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
}

// Returns a copy; call it after stop to get the whole exchange, because run may still be appending
// until then.
std::vector<CapturedDatagram> RecordingRelay::captured() const {
    const std::lock_guard lock(m_mutex);
    return m_captured;
}

// Addresses keep their loopback defaults, and the time stamp is taken when the entry is built,
// just before the mutex is locked.
void RecordingRelay::record(std::uint16_t from, std::uint16_t to, std::vector<std::uint8_t> bytes) {
    CapturedDatagram d;
    d.sourcePort = from;
    d.destinationPort = to;
    d.bytes = std::move(bytes);
    const std::lock_guard lock(m_mutex);
    m_captured.push_back(std::move(d));
}

void RecordingRelay::run() {
    std::vector<std::uint8_t> buffer(kLargestDatagram);
    const auto end = std::chrono::steady_clock::now() + kLongestRun;
    while (!m_stop && std::chrono::steady_clock::now() < end) {
        std::array<pollfd, 3> fds = {{{m_control, POLLIN, 0}, {m_device, POLLIN, 0}, {m_stream, POLLIN, 0}}};
        if (::poll(fds.data(), fds.size(), kPollMs) <= 0) continue;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (!(fds[i].revents & POLLIN)) continue;
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t n =
                ::recvfrom(fds[i].fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
            if (n < 0) continue;
            std::vector<std::uint8_t> bytes(buffer.begin(), buffer.begin() + n);
            const std::uint16_t fromPort = ntohs(from.sin_port);
            if (fds[i].fd == m_control) { // tervanectl -> controller
                m_client = fromPort;
                // The datagram is recorded before the port rewrite below, because record takes its
                // own copy; the capture therefore shows the stream port tervanectl actually asked
                // for.
                record(fromPort, m_controllerPort, bytes);
                if (isStartSampling(bytes)) {
                    // The stream port sits big-endian at bytes 21 and 22. It is saved for passing
                    // the stream on, then replaced with the relay's stream port before the request
                    // goes to the simulator.
                    m_clientStreamPort =
                        static_cast<std::uint16_t>(bytes[kStreamPortOffset] << 8 | bytes[kStreamPortOffset + 1]);
                    bytes[kStreamPortOffset] = static_cast<std::uint8_t>(m_relayStreamPort >> 8);
                    bytes[kStreamPortOffset + 1] = static_cast<std::uint8_t>(m_relayStreamPort);
                }
                sendTo(m_device, m_simulatorPort, bytes);
            } else if (fds[i].fd == m_device) { // controller -> tervanectl
                // Answers are recorded as coming from the controller port the client talked to, so
                // the capture reads as a direct exchange between the two.
                record(m_controllerPort, m_client, bytes);
                sendTo(m_control, m_client, bytes);
            } else if (m_clientStreamPort != 0) { // the device's stream -> tervanectl's stream port
                record(fromPort, m_clientStreamPort, bytes);
                sendTo(m_stream, m_clientStreamPort, bytes);
            }
        }
    }
}

} // namespace tervane::tooltest
