#pragma once
// The producer of the ring: reads the datagrams waiting on the socket in batches straight
// into the next free slots, in slot order, until stopped. It sleeps only where it must: in
// the socket read while no datagram waits, and on a slot while the ring is full. Once the
// socket ran dry it pauses a moment, so that it wakes once per few datagrams, not per datagram.
// A zero-length datagram or one longer than a slot is skipped and reception goes on.

#include "ReceiveBuffer.h"
#include "Socket.h"
#include "Thread.h"

#include <sys/socket.h>

#include <array>
#include <atomic>
#include <cstddef>

namespace tervane::rivulet {

class ReceiveThread final : public Thread {
public:
    // Datagrams taken from the socket in one read at most.
    static constexpr std::size_t kBatch = 64;

    // socket and slots must outlive this object. Throws SystemError.
    ReceiveThread(Socket& socket, ReceiveBuffer* slots, std::size_t slotCount);
    ~ReceiveThread() override;

    // Wakes the thread wherever it sleeps (slot or socket) and waits for its end.
    void stop();

protected:
    int run() override;

private:
    ReceiveBuffer& slot(std::size_t first, std::size_t k) const { return m_slots[(first + k) % m_slotCount]; }
    // Free slots from `first` on, in ring order, at most kBatch; slot `first` is free.
    std::size_t freeSlotsFrom(std::size_t first) const;
    // Sleeps until a batch of slots is free again; false when stopped.
    bool waitForRoom(std::size_t first) const;
    // Moves the good datagrams of one read together and returns how many there are.
    std::size_t keepGoodDatagrams(std::size_t first, std::size_t received);

    Socket& m_socket;
    ReceiveBuffer* m_slots;
    std::size_t m_slotCount;
    const long m_settleNs;
    std::array<mmsghdr, kBatch> m_messages{};
    std::array<iovec, kBatch> m_vectors{};
    // Release/acquire: stop() sets the flag before it wakes the thread, so a woken thread
    // that loads it with acquire sees the stop and never touches a slot again.
    alignas(kCacheLine) std::atomic<bool> m_stopRequested{false};
};

} // namespace tervane::rivulet
