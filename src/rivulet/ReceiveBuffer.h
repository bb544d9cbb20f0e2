#pragma once
// One slot of the ring. Its state word says who may touch it:
//   free:   the receive thread may write it;
//   filled: it holds a datagram the caller has not taken yet.
// The slot never owns its bytes; the reception's data block does. A slot fills one cache
// line, so the word the two threads hand a slot over with never shares a line with the
// slot the other thread works on.

#include "SlotState.h"

#include <cstdint>

namespace tervane::rivulet {

inline constexpr std::size_t kCacheLine = 64;

struct alignas(kCacheLine) ReceiveBuffer {
    ReceiveBuffer(unsigned char* bytes, std::uint32_t slotCapacity) : data(bytes), capacity(slotCapacity) {}
    ReceiveBuffer(const ReceiveBuffer&) = delete;
    ReceiveBuffer& operator=(const ReceiveBuffer&) = delete;

    SlotState state; // free after construction
    unsigned char* data;
    std::uint32_t capacity;
    // Written by the receive thread before it hands the slot over, read by the caller after
    // it saw the slot filled: the state word's release/acquire orders the two.
    std::uint32_t length = 0;
};

static_assert(sizeof(ReceiveBuffer) == kCacheLine && alignof(ReceiveBuffer) == kCacheLine, "one slot per cache line");

} // namespace tervane::rivulet
