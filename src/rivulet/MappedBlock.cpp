/*
 * Owns one anonymous read-write private mapping. The constructor maps it, the moves hand over the
 * pointer and size, and release() unmaps it and leaves the block empty.
 */
#include "MappedBlock.h"

#include "SystemError.h"

#include <sys/mman.h>

namespace tervane::rivulet {

MappedBlock::MappedBlock(std::size_t bytes) {
    // Zero bytes leaves data() null and size() 0, and release() later skips such a block.
    if (bytes == 0) return;
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw SystemError::fromErrno();
    m_data = static_cast<unsigned char*>(p);
    m_size = bytes;
}

MappedBlock::MappedBlock(MappedBlock&& other) noexcept : m_data(other.m_data), m_size(other.m_size) {
    other.m_data = nullptr;
    other.m_size = 0;
}

MappedBlock& MappedBlock::operator=(MappedBlock&& other) noexcept {
    if (this != &other) {
        // The old mapping is unmapped before the other's is taken, so nothing leaks and the
        // moved-from side's destructor does nothing.
        release();
        m_data = other.m_data;
        m_size = other.m_size;
        other.m_data = nullptr;
        other.m_size = 0;
    }
    return *this;
}

MappedBlock::~MappedBlock() { release(); }

void MappedBlock::release() {
    if (m_data != nullptr) ::munmap(m_data, m_size);
    m_data = nullptr;
    m_size = 0;
}

} // namespace tervane::rivulet
