/*
 * Each check looks at the head first and the length second, and returns the first fault found. The
 * fixed-size formats share checkFixedSize and differ only in the size they demand.
 */
#include "link/AnswerChecks.h"

#include "link/Datagrams.h"

namespace tervane::link {
namespace {

// Head before size: a short answer without the head reports WrongHead, not WrongSize.
AnswerFault checkFixedSize(std::span<const std::uint8_t> answer, std::size_t size) {
    if (!hasHead(answer)) return AnswerFault::WrongHead;
    return answer.size() == size ? AnswerFault::None : AnswerFault::WrongSize;
}

} // namespace

// Looks at the length only, not the head: 20 passes, 19 fails.
bool holdsStatusIdentity(std::size_t length) { return length >= kStatusIdentitySize; }

AnswerFault checkStatusReply(std::span<const std::uint8_t> answer) {
    if (!hasHead(answer)) return AnswerFault::WrongHead;
    return answer.size() >= kStatusReplyMinimumSize ? AnswerFault::None : AnswerFault::TooShort;
}

AnswerFault checkAcknowledgement(std::span<const std::uint8_t> answer) {
    return checkFixedSize(answer, kAcknowledgementSize);
}

bool isSamplingAnswer(std::span<const std::uint8_t> datagram) {
    return checkAcknowledgement(datagram) == AnswerFault::None;
}

AnswerFault checkReadback(std::span<const std::uint8_t> answer) { return checkFixedSize(answer, kReadbackSize); }

} // namespace tervane::link
