#pragma once
// The ring: one contiguous data block of slotSize x slotCount bytes and the slot objects
// that hand each part of it over between the receive thread and the caller.

#include "MappedBlock.h"
#include "ReceiveBuffer.h"

#include <cstddef>
#include <cstdint>

namespace tervane::rivulet {

class SlotRing {
public:
    // Throws SystemError: EINVAL for a zero size or count, ENOMEM when memory is short.
    SlotRing(std::uint32_t slotSize, std::uint32_t slotCount);
    SlotRing(const SlotRing&) = delete;
    SlotRing& operator=(const SlotRing&) = delete;
    ~SlotRing();

    ReceiveBuffer* slots() const { return m_slots; }
    std::uint32_t count() const { return m_count; }
    ReceiveBuffer& operator[](std::uint32_t i) const { return m_slots[i]; }

private:
    void destroySlots();

    MappedBlock m_data;
    MappedBlock m_slotStorage;
    ReceiveBuffer* m_slots = nullptr;
    std::uint32_t m_count = 0;
    std::uint32_t m_constructed = 0;
};

} // namespace tervane::rivulet
