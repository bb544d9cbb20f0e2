#pragma once
// The reply buffer: 6400 bytes holding the last control answer from offset 0. A new answer
// overwrites only its own length; older bytes beyond it stay, as the device's short replies
// rely on. A longer answer grows the buffer. The answer length is kept separately
// (0 = nothing arrived since the send).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tervane::link {

inline constexpr std::size_t kReplyBufferSize = 6400;

class ReplyBuffer {
public:
    ReplyBuffer() : m_bytes(kReplyBufferSize, 0) {}

    void store(std::span<const std::uint8_t> datagram) {
        if (datagram.size() > m_bytes.size()) m_bytes.resize(datagram.size(), 0);
        std::copy(datagram.begin(), datagram.end(), m_bytes.begin());
        m_length = datagram.size();
    }
    std::size_t length() const { return m_length; }
    void clearLength() { m_length = 0; }
    std::span<const std::uint8_t> bytes() const { return m_bytes; }
    // The last answer only.
    std::span<const std::uint8_t> answer() const { return std::span<const std::uint8_t>(m_bytes).first(m_length); }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_length = 0;
};

} // namespace tervane::link
