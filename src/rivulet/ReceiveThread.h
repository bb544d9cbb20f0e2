#pragma once
// The producer of the ring: reads one datagram per free slot, in slot order, until stopped.
// A zero-length datagram or one longer than a slot is skipped and reception goes on.

#include "rivulet/FileDescriptor.h"
#include "rivulet/ReceiveBuffer.h"
#include "rivulet/Socket.h"
#include "rivulet/Thread.h"

#include <atomic>
#include <cstddef>

namespace tervane::rivulet {

class ReceiveThread final : public Thread {
public:
    // socket and slots must outlive this object. Throws SystemError.
    ReceiveThread(Socket& socket, ReceiveBuffer* slots, std::size_t slotCount);
    ~ReceiveThread() override;

    // Wakes the thread wherever it blocks (slot wait or socket wait) and waits for its end.
    void stop();

protected:
    int run() override;

private:
    // False when the stop signal woke the wait instead of a datagram.
    bool waitForDatagram();

    Socket& m_socket;
    ReceiveBuffer* m_slots;
    std::size_t m_slotCount;
    FileDescriptor m_stopSignal; // eventfd, readable once stop() was called
    // Release/acquire: the flag is set before the events are signalled, so a woken
    // thread that loads it with acquire sees the stop and never touches a slot again.
    std::atomic<bool> m_stopRequested{false};
};

} // namespace tervane::rivulet
