/*
 * Writes fixed-width integers, doubles and raw bytes into a caller-owned span at a movable
 * position. Every put goes through put, which writes the whole value or nothing. The error flag
 * never clears, and seek does not reset it, so a caller can emit a full record and check failed()
 * once.
 */
#pragma once
// Bounds-checked writer over a caller's byte span. Each put names its byte order.
// A write that would pass the end writes nothing and sets a sticky error flag.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace tervane::common {

class ByteWriter {
public:
    explicit ByteWriter(std::span<std::uint8_t> bytes, std::size_t position = 0)
        : m_bytes(bytes), m_position(position) {}

    std::size_t position() const { return m_position; }
    void seek(std::size_t position) { m_position = position; }
    bool failed() const { return m_failed; }

    void putUInt8(std::uint8_t value) { put(&value, 1); }

    void putUInt16BE(std::uint16_t value) {
        const std::uint8_t b[2] = {std::uint8_t(value >> 8), std::uint8_t(value)};
        put(b, 2);
    }
    void putUInt24BE(std::uint32_t value) {
        // Only the low 24 bits are kept: 0x12345678 is written as 34 56 78.
        const std::uint8_t b[3] = {std::uint8_t(value >> 16), std::uint8_t(value >> 8), std::uint8_t(value)};
        put(b, 3);
    }
    void putUInt32BE(std::uint32_t value) {
        const std::uint8_t b[4] = {std::uint8_t(value >> 24), std::uint8_t(value >> 16), std::uint8_t(value >> 8),
                                   std::uint8_t(value)};
        put(b, 4);
    }
    void putUInt16LE(std::uint16_t value) {
        const std::uint8_t b[2] = {std::uint8_t(value), std::uint8_t(value >> 8)};
        put(b, 2);
    }
    void putUInt32LE(std::uint32_t value) {
        const std::uint8_t b[4] = {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
                                   std::uint8_t(value >> 24)};
        put(b, 4);
    }
    void putInt32LE(std::int32_t value) { putUInt32LE(static_cast<std::uint32_t>(value)); }
    // Negative values go out in two's complement: -2 becomes FF FF FF FE.
    void putInt32BE(std::int32_t value) { putUInt32BE(static_cast<std::uint32_t>(value)); }

    void putFloat64LE(double value) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        std::uint8_t b[8];
        // Byte i takes bits 8i..8i+7 of the double's bit pattern, lowest first, mirroring
        // ByteReader::getFloat64LE.
        for (int i = 0; i < 8; ++i) b[i] = std::uint8_t(bits >> (8 * i));
        put(b, 8);
    }

    // The characters go out byte for byte, with no length and no terminator.
    void putAscii(std::string_view text) { put(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()); }
    void putBytes(std::span<const std::uint8_t> bytes) { put(bytes.data(), bytes.size()); }

private:
    void put(const std::uint8_t* data, std::size_t count) {
        // The position test comes first so size - position cannot wrap after a seek past the end.
        // A failed put leaves both the span and the position unchanged.
        if (m_failed || m_position > m_bytes.size() || count > m_bytes.size() - m_position) {
            m_failed = true;
            return;
        }
        if (count != 0) std::memcpy(m_bytes.data() + m_position, data, count);
        m_position += count;
    }

    std::span<std::uint8_t> m_bytes;
    std::size_t m_position = 0;
    bool m_failed = false;
};

} // namespace tervane::common
