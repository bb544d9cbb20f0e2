#pragma once
// The reception's IPv4 datagram socket, closed on destruction.

#include "FileDescriptor.h"

#include <cstdint>

namespace tervane::rivulet {

class Socket {
public:
    // Asked of the kernel so that a burst survives while the caller is busy.
    static constexpr int kReceiveBufferBytes = 12'500'000;

    Socket(); // throws SystemError
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // address in network byte order, port in host byte order; throws SystemError.
    void bind(std::uint32_t addressNetworkOrder, std::uint16_t port);
    // Asks for kReceiveBufferBytes. Linux silently caps the size at net.core.rmem_max for
    // unprivileged processes; a smaller grant is accepted, only a refused call throws.
    void enlargeReceiveBuffer();
    // What the kernel granted (it counts its own overhead in, so about twice what was asked).
    int receiveBufferBytes() const;
    int handle() const { return m_descriptor.get(); }

private:
    FileDescriptor m_descriptor;
};

} // namespace tervane::rivulet
