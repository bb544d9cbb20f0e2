/*
 * Builds the ring from two mappings: one holds the datagram bytes, the other the slot objects. One
 * slot is placement-constructed per slotSize bytes of data. Destruction runs the slot destructors
 * before the members unmap both blocks.
 */
#include "SlotRing.h"

#include "SystemError.h"

#include <limits>
#include <new>

namespace tervane::rivulet {

namespace {
// size x count without wrapping; a product beyond the address space cannot be mapped anyway.
std::size_t checkedProduct(std::size_t a, std::size_t b) {
    // Dividing first catches a product that would wrap, before the multiplication is done.
    if (a != 0 && b > std::numeric_limits<std::size_t>::max() / a) throw SystemError(ENOMEM);
    return a * b;
}
} // namespace

SlotRing::SlotRing(std::uint32_t slotSize, std::uint32_t slotCount) {
    if (slotSize == 0 || slotCount == 0) throw SystemError(EINVAL);
    m_data = MappedBlock(checkedProduct(slotSize, slotCount));
    m_slotStorage = MappedBlock(checkedProduct(sizeof(ReceiveBuffer), slotCount));
    // Each slot is one 64-byte cache line, and the mapping is page-aligned, so the slots'
    // alignment holds.
    m_slots = reinterpret_cast<ReceiveBuffer*>(m_slotStorage.data());
    m_count = slotCount;
    try {
        for (; m_constructed < slotCount; ++m_constructed)
            new (&m_slots[m_constructed])
                ReceiveBuffer(m_data.data() + std::size_t(m_constructed) * slotSize, slotSize);
    } catch (...) {
        // Only the slots built so far are destroyed before ENOMEM is reported.
        destroySlots();
        throw SystemError(ENOMEM);
    }
}

SlotRing::~SlotRing() { destroySlots(); }

void SlotRing::destroySlots() {
    // Destroys only the m_constructed slots that were built, last one first.
    for (std::uint32_t i = m_constructed; i > 0; --i) m_slots[i - 1].~ReceiveBuffer();
    m_constructed = 0;
}

} // namespace tervane::rivulet
