#pragma once
// Classifies a datagram received by the simulated controller. Recognition goes by the
// head, the two command code bytes and the length, as a controller firmware would; the
// texts after the codes are not required to match byte for byte.

#include <cstdint>
#include <span>

namespace tervane::sim {

enum class RequestKind {
    Unknown,
    Query,
    Reset,
    SelectInputStep1,
    SelectInputStep2,
    StoreSelector,
    TsOff,
    SendTs,
    ReadData,
    LoadData,
};

struct SimRequest {
    RequestKind kind = RequestKind::Unknown;
    std::uint8_t inputMask = 0;   // input selector steps
    std::uint16_t streamPort = 0; // SendTs
    int module = 0;               // LoadData: the module number byte as sent
};

SimRequest classifyRequest(std::span<const std::uint8_t> datagram);

const char* requestKindName(RequestKind kind);

} // namespace tervane::sim
