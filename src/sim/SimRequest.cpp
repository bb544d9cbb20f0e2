/*
 * Turns a received datagram into a SimRequest by checking the head, then the exact length, then
 * the two command code bytes at kCommandCodeOffset. Only the fields that the chosen kind uses are
 * read, from fixed offsets. A datagram that fails any check is returned as Unknown with zeroed
 * fields, so callers never need an error path. requestKindName supplies the log text for each
 * kind.
 */
#include "sim/SimRequest.h"

#include "sim/SimProtocol.h"

#include <algorithm>

namespace tervane::sim {

namespace {

// The length is checked before the byte comparison, so a short datagram is rejected without
// reading past its end.
bool hasHead(std::span<const std::uint8_t> d) {
    return d.size() >= kHeadSize && std::equal(kHead.begin(), kHead.end(), d.begin());
}

} // namespace

SimRequest classifyRequest(std::span<const std::uint8_t> d) {
    SimRequest request;
    if (!hasHead(d)) return request;
    // A datagram of exactly the query length is a Query whatever follows the head; no code bytes
    // are read for it.
    if (d.size() == kQuerySize) {
        request.kind = RequestKind::Query;
        return request;
    }
    // Guards the two code reads below: a datagram that has the head but ends before both codes
    // stays Unknown.
    if (d.size() < kCommandCodeOffset + 2) return request;
    const std::uint8_t code0 = d[kCommandCodeOffset];
    const std::uint8_t code1 = d[kCommandCodeOffset + 1];

    // Length picks the family first, so a known code pair arriving with a different length is left
    // Unknown.
    if (d.size() == kShortCommandSize) {
        if (code0 == kResetCode0 && code1 == kResetCode1) {
            request.kind = RequestKind::Reset;
        } else if (code0 == kOutputCode0 && code1 == kSelectStep1Code1) {
            request.kind = RequestKind::SelectInputStep1;
            request.inputMask = d[kSelectMaskOffset];
        } else if (code0 == kOutputCode0 && code1 == kSelectStep2Code1) {
            request.kind = RequestKind::SelectInputStep2;
            request.inputMask = d[kSelectMaskOffset];
        } else if (code0 == kOutputCode0 && code1 == kStoreSelectorCode1) {
            request.kind = RequestKind::StoreSelector;
        } else if (code0 == kReadDataCode0 && code1 == kReadDataCode1) {
            request.kind = RequestKind::ReadData;
        }
    } else if (d.size() == kStreamCommandSize && code1 == kStreamCode1) {
        if (code0 == kTsOffCode0) {
            request.kind = RequestKind::TsOff;
        } else if (code0 == kSendTsCode0) {
            request.kind = RequestKind::SendTs;
            // The port is big-endian: bytes 0x13 0x88 give 0x1388 = 5000.
            request.streamPort = static_cast<std::uint16_t>((d[kSendTsPortOffset] << 8) | d[kSendTsPortOffset + 1]);
        }
    } else if (d.size() == kLoadDataSize && code0 == kLoadDataCode0 && code1 == kLoadDataCode1) {
        request.kind = RequestKind::LoadData;
        request.module = d[kLoadModuleOffset];
    }
    return request;
}

const char* requestKindName(RequestKind kind) {
    switch (kind) {
    case RequestKind::Query: return "Query";
    case RequestKind::Reset: return "Reset";
    case RequestKind::SelectInputStep1: return "Input selector step 1";
    case RequestKind::SelectInputStep2: return "Input selector step 2";
    case RequestKind::StoreSelector: return "Store output selector";
    case RequestKind::TsOff: return "Do not Send TS";
    case RequestKind::SendTs: return "Send TS to Me";
    case RequestKind::ReadData: return "Read Data";
    case RequestKind::LoadData: return "Load Data";
    // Unknown falls through to the shared text, which also covers any value outside the listed
    // enumerators.
    case RequestKind::Unknown: break;
    }
    return "unknown datagram";
}

} // namespace tervane::sim
