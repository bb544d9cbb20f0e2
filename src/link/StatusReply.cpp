/*
 * Reads a status reply buffer into a StatusReply at fixed byte offsets, with its two-byte fields
 * taken big-endian.
 */
#include "link/StatusReply.h"

#include "common/ByteReader.h"
#include "link/Datagrams.h"

namespace tervane::link {

StatusReply parseStatusReply(std::span<const std::uint8_t> buffer) {
    StatusReply r;
    r.knownHead = hasHead(buffer);
    common::ByteReader reader(buffer);
    reader.seek(kStatusInputMaskOffset);
    r.inputMask = reader.getUInt8();
    reader.seek(kStatusTypeOffset);
    r.typeCode = reader.getUInt16BE();
    // Read straight after the type code, so it comes from offset 18.
    r.serial = reader.getUInt16BE();
    reader.seek(kStatusVersionMajorOffset);
    r.versionMajor = reader.getUInt8();
    r.versionMinor = reader.getUInt8();
    return r;
}

} // namespace tervane::link
