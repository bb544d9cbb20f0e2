#pragma once
// Whether an answer of the controller has the head and the length its use needs. Pure, so the
// window and tervanectl judge answers alike; each caller words the verdict in its own texts.

#include <cstddef>
#include <cstdint>
#include <span>

namespace tervane::link {

enum class AnswerFault {
    None,
    WrongHead, // does not begin with "QV-Net"
    TooShort,  // ends before the fields its use reads
    WrongSize, // a format of fixed size, and this is not it
};

// Bytes a status reply needs so the type code and the serial number lie inside it (20).
inline constexpr std::size_t kStatusIdentitySize = 20;
// Bytes of a whole status reply, up to the controller's minor version (25).
inline constexpr std::size_t kStatusReplyMinimumSize = 25;

// The window's rule: a status reply is read without a length check, but one too short to
// hold the type and the serial is no device.
bool holdsStatusIdentity(std::size_t length);

// A status reply read whole (type, serial, controller version): head and 25 bytes at least.
AnswerFault checkStatusReply(std::span<const std::uint8_t> answer);
// The 25-byte acknowledgement of Load Data and the answers of the sampling handshake.
AnswerFault checkAcknowledgement(std::span<const std::uint8_t> answer);
// A datagram on the sampling server ends the handshake only when it is such an answer.
bool isSamplingAnswer(std::span<const std::uint8_t> datagram);
// The 1032-byte Read Data answer.
AnswerFault checkReadback(std::span<const std::uint8_t> answer);

} // namespace tervane::link
