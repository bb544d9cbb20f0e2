#pragma once
// The device side of the QV-Net control protocol: request framing as the controller
// receives it, answer sizes and the offsets of everything the simulated device writes.
// Kept apart from the window's link code on purpose: the simulator must answer from
// its own reading of the request formats, not echo the code paths it is meant to test.

#include "config/ImageLayout.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tervane::sim {

inline constexpr std::string_view kHead = "QV-Net";
inline constexpr std::size_t kHeadSize = 6;
inline constexpr std::size_t kCommandCodeOffset = 6; // two code bytes follow the head

// Requests.
inline constexpr std::size_t kQuerySize = 6;
inline constexpr std::size_t kShortCommandSize = 18;  // Reset, input selector, store, Read Data
inline constexpr std::size_t kStreamCommandSize = 25; // TS off, Send TS to Me
inline constexpr std::size_t kLoadDataSize = 1042;

inline constexpr std::uint8_t kResetCode0 = 0xFF;
inline constexpr std::uint8_t kResetCode1 = 0x00;
inline constexpr std::uint8_t kOutputCode0 = 0x11; // input selector and store
inline constexpr std::uint8_t kSelectStep1Code1 = 0x02;
inline constexpr std::uint8_t kSelectStep2Code1 = 0x01;
inline constexpr std::uint8_t kStoreSelectorCode1 = 0x81;
inline constexpr std::uint8_t kTsOffCode0 = 0x01;
inline constexpr std::uint8_t kSendTsCode0 = 0x02;
inline constexpr std::uint8_t kStreamCode1 = 0x00;
inline constexpr std::uint8_t kReadDataCode0 = 0x09;
inline constexpr std::uint8_t kReadDataCode1 = 0x07;
inline constexpr std::uint8_t kLoadDataCode0 = 0x18;
inline constexpr std::uint8_t kLoadDataCode1 = 0x07;

inline constexpr std::size_t kSelectMaskOffset = 8;
inline constexpr std::size_t kSendTsPortOffset = 21; // big-endian stream port
inline constexpr std::size_t kLoadModuleOffset = 20;
inline constexpr std::size_t kLoadImageOffset = 42;

// Answers.
inline constexpr std::size_t kStatusReplySize = 25;
inline constexpr std::size_t kStatusInputMaskOffset = 8;
inline constexpr std::size_t kStatusTypeCodeOffset = 16;
inline constexpr std::size_t kStatusSerialOffset = 18;
inline constexpr std::size_t kStatusVersionMajorOffset = 23;
inline constexpr std::size_t kStatusVersionMinorOffset = 24;
inline constexpr std::size_t kProgramAckSize = 25;
inline constexpr std::size_t kSendTsAckSize = 25;
inline constexpr std::size_t kReadbackHeadSize = 32;
inline constexpr std::size_t kReadbackSize = 1032;

// The configuration image and its module blocks.
// The image layout is the one the program writes and decodes; the device model places its
// bytes through the same names, and the simulator's tests pin them with hand-written vectors.
using config::kCalibrationHead;
using config::kCalibrationTail;
using config::kImageSize;
using config::kModuleAbsent;
using config::kModuleBlockSize;
using config::kOperationProgram;
using config::kOperationProgramAndStore;
using config::kOperationRead;
namespace block = config::block;
inline constexpr int kModuleCount = 4;

// The stream datagrams of a "Send TS to Me" run.
inline constexpr std::size_t kStreamDatagramSize = 1460;
inline constexpr std::size_t kStreamPayloadSize = 1428;
inline constexpr std::size_t kStreamTrailerSize = 32;
inline constexpr std::size_t kTrailerTimestampOffset = 1; // 32 bits, little-endian, 25 MHz
inline constexpr std::size_t kTrailerSequenceOffset = 7;  // 8 bits, wraps 255 -> 0
inline constexpr std::uint64_t kTimestampHz = 25'000'000;

} // namespace tervane::sim
