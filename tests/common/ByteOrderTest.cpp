/*
 * Checks the byte-order helpers on fixed buffers. A ByteWriter fills a caller's buffer field by
 * field in the byte order each method names, and a ByteReader reads a buffer from the front. Both
 * report running past the end through failed() rather than by throwing. Once the writer has
 * failed, it refuses all later writes.
 */
#include "common/ByteReader.h"
#include "common/ByteWriter.h"

#include <gtest/gtest.h>
#include <array>
#include <vector>

using tervane::common::ByteReader;
using tervane::common::ByteWriter;

TEST(ByteWriter, WritesEachWidthInItsNamedOrder) {
    // 21 bytes is exactly 2 + 3 + 4 + 4 + 8, so the writer ends on the last byte and failed()
    // stays false.
    std::vector<std::uint8_t> bytes(21, 0);
    ByteWriter w(bytes);
    w.putUInt16BE(0x1234);
    w.putUInt24BE(0xABCDEF);
    w.putUInt32BE(0x01020304);
    w.putUInt32LE(0x01020304);
    w.putFloat64LE(1.0); // 0x3FF0000000000000
    // The double's eight bytes appear lowest first, so 0xF0 and 0x3F, its top two bytes, come
    // last.
    const std::vector<std::uint8_t> expected = {0x12, 0x34, 0xAB, 0xCD, 0xEF, 0x01, 0x02, 0x03, 0x04, 0x04, 0x03,
                                                0x02, 0x01, 0,    0,    0,    0,    0,    0,    0xF0, 0x3F};
    EXPECT_EQ(bytes, expected);
    EXPECT_FALSE(w.failed());
}

// A 4-byte write into a 3-byte buffer is refused whole, so no partial bytes land. After that, the
// failed state blocks even a write that would fit.
TEST(ByteWriter, WriteBeyondTheEndWritesNothingAndSticks) {
    std::array<std::uint8_t, 3> bytes{};
    ByteWriter w(bytes);
    w.putUInt32BE(0xFFFFFFFF);
    EXPECT_TRUE(w.failed());
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 3>{0, 0, 0}));
    w.putUInt8(1); // sticky: later small writes are refused too
    EXPECT_EQ(bytes[0], 0);
}

TEST(ByteReader, ReadsBackWhatTheWriterWroteAndStopsAtTheEnd) {
    const std::vector<std::uint8_t> bytes = {0xFF, 0xFE, 0x80, 0x00, 0x00, 0x01, 0x2A};
    ByteReader r(bytes);
    // FF FE 80 00 read lowest first gives 0x0080FEFF; the top byte is 0, so the signed value is
    // positive.
    EXPECT_EQ(r.getInt32LE(), static_cast<std::int32_t>(0x0080FEFF));
    EXPECT_EQ(r.getUInt16BE(), 0x0001);
    EXPECT_FALSE(r.failed());
    // A failed read returns 0 and sets failed().
    EXPECT_EQ(r.getUInt16BE(), 0); // only one byte left
    EXPECT_TRUE(r.failed());
}

TEST(ByteReader, SignedBigEndianKeepsTheSign) {
    const std::vector<std::uint8_t> bytes = {0xFF, 0xFF, 0xFF, 0xFE};
    ByteReader r(bytes);
    // 0xFFFFFFFE read most significant byte first is -2 in two's complement, so the signed read
    // keeps the sign instead of zero-extending.
    EXPECT_EQ(r.getInt32BE(), -2);
}
