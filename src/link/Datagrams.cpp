/*
 * Builds each controller command as a byte vector: the six-byte head, two command code bytes at
 * offsets 6 and 7, then a body written from offset 8 into a zero-filled buffer of the final size,
 * so bytes no writer touches stay 0. hasHead checks the start of an arriving datagram against the
 * same head.
 */
#include "link/Datagrams.h"

#include "common/ByteWriter.h"

namespace tervane::link {
namespace {

// Every command except Query starts here; size is the whole datagram length, head and codes
// included.
Datagram withHead(std::size_t size, std::uint8_t code0, std::uint8_t code1) {
    Datagram d(size, 0);
    common::ByteWriter w(d);
    w.putAscii(kHead);
    w.putUInt8(code0);
    w.putUInt8(code1);
    return d;
}

// Both input selector steps share one 18-byte layout: mask at 8, the fill byte at 9 and 10, and
// the seven letters at 11..17. Step 1 fills with 0x00, step 2 with 0xFF.
Datagram inputSelector(std::uint8_t step, std::uint8_t mask, std::uint8_t fill) {
    Datagram d = withHead(18, 0x11, step);
    common::ByteWriter w(d, 8);
    w.putUInt8(mask);
    w.putUInt8(fill);
    w.putUInt8(fill);
    w.putAscii("SetOut1");
    return d;
}

} // namespace

// Query is the bare head, 6 bytes, with no codes and no body.
Datagram buildQueryDatagram() { return Datagram(kHead.begin(), kHead.end()); }

Datagram buildResetDatagram() {
    Datagram d = withHead(18, 0xFF, 0x00);
    common::ByteWriter(d, 8).putAscii("Reset  RQV");
    return d;
}

Datagram buildInputSelectorStep1Datagram(std::uint8_t mask) { return inputSelector(0x02, mask, 0x00); }
Datagram buildInputSelectorStep2Datagram(std::uint8_t mask) { return inputSelector(0x01, mask, 0xFF); }

Datagram buildStoreOutputSelectorDatagram() {
    Datagram d = withHead(18, 0x11, 0x81);
    common::ByteWriter w(d, 8);
    w.putUInt8(0xFF);
    w.putUInt8(0xFF);
    w.putUInt8(0xFF);
    w.putAscii("StoreSe");
    return d;
}

Datagram buildTsOffDatagram() {
    Datagram d = withHead(25, 0x01, 0x00);
    common::ByteWriter w(d, 8);
    w.putAscii("Donot Send TS");
    w.putUInt8(0xDD);
    w.putUInt8(0xD5);
    return d; // the last two bytes stay 0
}

Datagram buildReadDataDatagram() {
    Datagram d = withHead(18, 0x09, 0x07);
    common::ByteWriter(d, 8).putAscii(" Read Data");
    return d;
}

// The body's 10 + 2 + 1 + 21 bytes end at offset 42, where the image starts. Images longer than
// kImageSize are cut to 1000 bytes and shorter ones leave the zero fill, so the datagram stays
// 1042 bytes.
Datagram buildLoadDataDatagram(int module, std::span<const std::uint8_t> image) {
    Datagram d = withHead(kLoadDataSize, 0x18, 0x07);
    common::ByteWriter w(d, 8);
    w.putAscii(" Load Data");
    w.putAscii("E5");
    w.putUInt8(static_cast<std::uint8_t>(module));
    w.putAscii(" QAM  modulator - pgm");
    w.putBytes(image.first(std::min(image.size(), kImageSize)));
    return d;
}

// The port goes big-endian at offsets 21 and 22 after the 13 letters; the last two bytes stay 0.
Datagram buildStartSamplingDatagram(std::uint16_t streamPort) {
    Datagram d = withHead(25, 0x02, 0x00);
    common::ByteWriter w(d, 8);
    w.putAscii("Send TS to Me");
    w.putUInt16BE(streamPort);
    return d;
}

// The 17 characters from offset 8 fill the 25 bytes exactly.
Datagram buildStopSamplingDatagram() {
    Datagram d = withHead(25, 0x01, 0x00);
    common::ByteWriter(d, 8).putAscii("Do not Send TS   ");
    return d;
}

// The size test comes first so std::equal never reads past a datagram shorter than the head.
bool hasHead(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kHeadSize && std::equal(kHead.begin(), kHead.end(), bytes.begin());
}

} // namespace tervane::link
