#pragma once
// The controller's status reply, read from the reply buffer. No length check is made: a short
// reply leaves the older bytes of the buffer in place, and those are read as they are.

#include <cstdint>
#include <span>

namespace tervane::link {

struct StatusReply {
    bool knownHead = false;     // begins with "QV-Net"
    std::uint8_t inputMask = 0; // 1, 2, 4, 8 for inputs 1..4; anything else: no input
    std::uint16_t typeCode = 0; // model number, e.g. 310
    std::uint16_t serial = 0;
    std::uint8_t versionMajor = 0;
    std::uint8_t versionMinor = 0;
};

inline constexpr std::size_t kStatusInputMaskOffset = 8;
inline constexpr std::size_t kStatusTypeOffset = 16;
inline constexpr std::size_t kStatusSerialOffset = 18;
inline constexpr std::size_t kStatusVersionMajorOffset = 23;
inline constexpr std::size_t kStatusVersionMinorOffset = 24;

StatusReply parseStatusReply(std::span<const std::uint8_t> buffer);

} // namespace tervane::link
