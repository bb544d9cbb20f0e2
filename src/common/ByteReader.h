/*
 * Reads fixed-width integers and doubles from a borrowed byte span at a movable position. Every
 * getter goes through get, which copies all the requested bytes or none. Once a read fails, every
 * later read fails too, so a caller can parse a whole record and check failed() once.
 */
#pragma once
// Bounds-checked reader over a byte span. Each get names its byte order.
// A read past the end returns 0 and sets a sticky error flag instead of reading outside the buffer.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace tervane::common {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes, std::size_t position = 0)
        : m_bytes(bytes), m_position(position) {}

    std::size_t position() const { return m_position; }
    void seek(std::size_t position) { m_position = position; }
    bool failed() const { return m_failed; }
    // Stays 0 when seek has moved the position past the end.
    std::size_t remaining() const { return m_position < m_bytes.size() ? m_bytes.size() - m_position : 0; }

    std::uint8_t getUInt8() {
        std::uint8_t b[1] = {0};
        get(b, 1);
        return b[0];
    }
    std::uint16_t getUInt16BE() {
        std::uint8_t b[2] = {0, 0};
        get(b, 2);
        // Bytes 12 34 read as 0x1234 here and as 0x3412 in getUInt16LE.
        return std::uint16_t((b[0] << 8) | b[1]);
    }
    std::uint32_t getUInt24BE() {
        std::uint8_t b[3] = {0, 0, 0};
        get(b, 3);
        return (std::uint32_t(b[0]) << 16) | (std::uint32_t(b[1]) << 8) | b[2];
    }
    std::uint32_t getUInt32BE() {
        std::uint8_t b[4] = {0, 0, 0, 0};
        get(b, 4);
        return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
    }
    std::uint16_t getUInt16LE() {
        std::uint8_t b[2] = {0, 0};
        get(b, 2);
        return std::uint16_t(b[0] | (b[1] << 8));
    }
    std::uint32_t getUInt32LE() {
        std::uint8_t b[4] = {0, 0, 0, 0};
        get(b, 4);
        return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
               (std::uint32_t(b[3]) << 24);
    }
    // Reinterprets the unsigned value modulo 2^32, so FF FF FF FF gives -1.
    std::int32_t getInt32LE() { return static_cast<std::int32_t>(getUInt32LE()); }
    std::int32_t getInt32BE() { return static_cast<std::int32_t>(getUInt32BE()); }

    double getFloat64LE() {
        std::uint8_t b[8] = {};
        get(b, 8);
        std::uint64_t bits = 0;
        // Assembles the 64 bits from the last byte down, so b[0] ends up as the lowest byte; the
        // bit pattern is then copied into the double.
        for (int i = 7; i >= 0; --i) bits = (bits << 8) | b[i];
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // Copies up to count bytes; past the end the missing bytes are left untouched in dest.
    bool getBytes(std::uint8_t* dest, std::size_t count) { return get(dest, count); }

private:
    bool get(std::uint8_t* dest, std::size_t count) {
        // Testing the position before subtracting keeps size - position from wrapping after a seek
        // past the end. On failure nothing is copied, so each getter's zero-filled buffer makes it
        // return 0.
        if (m_failed || m_position > m_bytes.size() || count > m_bytes.size() - m_position) {
            m_failed = true;
            return false;
        }
        if (count != 0) std::memcpy(dest, m_bytes.data() + m_position, count);
        m_position += count;
        return true;
    }

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_position = 0;
    bool m_failed = false;
};

} // namespace tervane::common
