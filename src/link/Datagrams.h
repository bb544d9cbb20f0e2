#pragma once
// The command datagrams of the QV-Net controller: "QV-Net", two command code bytes, a body.
// Multi-byte numbers are big-endian, as the controller expects.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tervane::link {

using Datagram = std::vector<std::uint8_t>;

inline constexpr std::string_view kHead = "QV-Net";
inline constexpr std::size_t kHeadSize = 6;
inline constexpr std::size_t kImageSize = 1000;
inline constexpr std::size_t kLoadDataSize = 1042;
inline constexpr std::size_t kLoadDataImageOffset = 42;
inline constexpr std::size_t kReadbackSize = 1032;
inline constexpr std::size_t kReadbackImageOffset = 32;
inline constexpr std::size_t kAcknowledgementSize = 25;
inline constexpr std::size_t kSamplingAnswerSize = 25;

// Input selector masks: input 1..4 -> 1, 2, 4, 8; 0 = no input.
inline constexpr std::array<std::uint8_t, 4> kInputMasks = {1, 2, 4, 8};

Datagram buildQueryDatagram();                               // 6 bytes
Datagram buildResetDatagram();                               // 18 bytes
Datagram buildInputSelectorStep1Datagram(std::uint8_t mask); // 18 bytes
Datagram buildInputSelectorStep2Datagram(std::uint8_t mask); // 18 bytes
Datagram buildStoreOutputSelectorDatagram();                 // 18 bytes
Datagram buildTsOffDatagram();                               // 25 bytes
Datagram buildReadDataDatagram();                            // 18 bytes
// 1042 bytes: the 42-byte head naming the module, then the image (short images are zero-padded).
Datagram buildLoadDataDatagram(int module, std::span<const std::uint8_t> image);
Datagram buildStartSamplingDatagram(std::uint16_t streamPort); // 25 bytes
Datagram buildStopSamplingDatagram();                          // 25 bytes

bool hasHead(std::span<const std::uint8_t> bytes);

} // namespace tervane::link
