#pragma once
// The fixed figures and texts of the sampling run, and the drain loop that moves the datagrams
// the receiver library collected into the sample stream. The window does the talking to the
// device; this part decides how much is taken and when to stop.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace tervane::ts {

// How the receiver library is started for one sample.
inline constexpr std::uint32_t kReceiveAnyAddress = 0;
inline constexpr std::uint32_t kReceiveSlotSize = 2000; // bytes; a stream datagram is 1,460
inline constexpr std::uint32_t kReceiveSlotCount = 1000;
inline constexpr std::uint32_t kSampleTimeLimitMs = 1000; // about one second of stream
// The drain loop.
inline constexpr std::uint32_t kReceiveBufferSize = 2000;
inline constexpr std::uint32_t kReceiveWaitMs = 1000;
inline constexpr std::size_t kSampleTargetBytes = 5'000'000;
// The wait for the device's 25-byte answer to either sampling command.
inline constexpr int kSamplingAnswerWaitMs = 500;

// Status line texts.
inline constexpr const char* kSamplingStarted = "Sampling Input ASI signal ...";
inline constexpr const char* kCannotConnect = "Cannot connect to QV-Net!";
inline constexpr const char* kDeviceAnswerMissing = "Device answer not received !";

// One call of the library's receive: (destination, capacity, wait ms) -> bytes copied (> 0),
// 0 when nothing came within the wait, -1 once the time limit has passed.
using ReceiveCall =
    std::function<std::int32_t(std::uint8_t* destination, std::uint32_t capacity, std::uint32_t waitMs)>;

// Fills stream from offset 0 with the received datagrams back to back, until kSampleTargetBytes
// are reached or a call returns 0 or less. Returns the bytes collected. A result larger than
// the receive buffer is taken as the buffer's size, and nothing is written past the stream's
// end (the loop then stops), so a misbehaving library cannot make the run write out of bounds.
std::size_t drainSample(const ReceiveCall& receive, std::span<std::uint8_t> stream);

// The status-line text for a receiver library that cannot be used: the binding's own reason,
// or that the library is not loaded at all. Empty when the library is complete.
std::string receiverProblemText(bool loaded, bool complete, const std::string& bindingProblem,
                                const std::string& libraryFileName);

} // namespace tervane::ts
