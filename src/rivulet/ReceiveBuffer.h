#pragma once
// One slot of the ring. The two events encode its state:
//   free set,   filled reset: the receive thread may write it;
//   free reset, filled set:   it holds a datagram the caller has not taken yet.
// The slot never owns its bytes; the reception's data block does.

#include "rivulet/ManualEvent.h"

#include <cstdint>

namespace tervane::rivulet {

struct ReceiveBuffer {
    ReceiveBuffer(unsigned char* bytes, std::uint32_t slotCapacity) : data(bytes), capacity(slotCapacity) {
        filled.reset();
        free.set();
    }
    ReceiveBuffer(const ReceiveBuffer&) = delete;
    ReceiveBuffer& operator=(const ReceiveBuffer&) = delete;

    ManualEvent filled;
    ManualEvent free;
    unsigned char* data;
    std::uint32_t capacity;
    // Written by the receive thread before filled.set(), read by the caller after filled.wait():
    // the event's mutex orders the two, so a plain field is enough.
    std::uint32_t length = 0;
};

} // namespace tervane::rivulet
