#pragma once
// One anonymous private mapping, unmapped on destruction. Used for the ring's data and slots
// so that an impossible size fails cleanly with ENOMEM instead of aborting the process.

#include <cstddef>

namespace tervane::rivulet {

class MappedBlock {
public:
    MappedBlock() = default;
    // Throws SystemError (ENOMEM) when the bytes cannot be mapped; 0 bytes maps nothing.
    explicit MappedBlock(std::size_t bytes);
    MappedBlock(const MappedBlock&) = delete;
    MappedBlock& operator=(const MappedBlock&) = delete;
    MappedBlock(MappedBlock&& other) noexcept;
    MappedBlock& operator=(MappedBlock&& other) noexcept;
    ~MappedBlock();

    unsigned char* data() const { return m_data; }
    std::size_t size() const { return m_size; }

private:
    void release();

    unsigned char* m_data = nullptr;
    std::size_t m_size = 0;
};

} // namespace tervane::rivulet
