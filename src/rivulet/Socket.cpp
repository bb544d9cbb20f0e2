/*
 * Wraps one IPv4 datagram socket opened close-on-exec. It is sized first, then bound, and its
 * granted buffer size can be read back. Each step throws SystemError with errno when it fails.
 */
#include "Socket.h"

#include "SystemError.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace tervane::rivulet {

Socket::Socket() : m_descriptor(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    if (!m_descriptor.valid()) throw SystemError::fromErrno();
}

void Socket::bind(std::uint32_t addressNetworkOrder, std::uint16_t port) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    // Copied as given because the caller already passes network byte order; only the port is
    // converted.
    local.sin_addr.s_addr = addressNetworkOrder;
    if (::bind(handle(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) throw SystemError::fromErrno();
}

void Socket::enlargeReceiveBuffer() {
    const int bytes = kReceiveBufferBytes;
    // The forcing variant passes the rmem_max cap when the process may (CAP_NET_ADMIN).
    if (::setsockopt(handle(), SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) == 0) return;
    // Reached when the forcing call is refused. The plain call is capped silently, so it fails
    // only on a real error.
    if (::setsockopt(handle(), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) != 0) throw SystemError::fromErrno();
}

int Socket::receiveBufferBytes() const {
    int bytes = 0;
    socklen_t length = sizeof bytes;
    // The kernel reports its own accounting here, which includes overhead, not the size that was
    // asked for.
    if (::getsockopt(handle(), SOL_SOCKET, SO_RCVBUF, &bytes, &length) != 0) throw SystemError::fromErrno();
    return bytes;
}

} // namespace tervane::rivulet
