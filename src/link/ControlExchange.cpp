/*
 * Drives one command at a time through a state machine in m_state, with the answer kept in
 * m_reply. A start method records the state, clears the reply length and returns the datagram, the
 * timer to arm and its wait. arrive stores each datagram the current state accepts and may shorten
 * that wait. timerFired then turns the stored reply into an outcome: Timer4 serves Read Data and
 * Load Data, and Timer1 serves the other commands, including the reset, which ends without looking
 * at any answer.
 */
#include "link/ControlExchange.h"

namespace tervane::link {
namespace {
// Only the low four bits of a selector mask are sent: 0x3A becomes 0x0A.
constexpr std::uint8_t kMaskBits = 0x0F;
} // namespace

// Every command passes through here, so starting a new one overwrites the previous state and
// discards its reply length.
CommandStart ControlExchange::begin(Datagram datagram, OperationState state, AnswerTimer timer, int waitMs) {
    m_state = state;
    m_reply.clearLength(); // a length of 0 when the timer fires means that nothing came
    CommandStart start;
    start.datagram = std::move(datagram);
    start.state = state;
    start.timer = timer;
    start.waitMs = waitMs;
    return start;
}

CommandStart ControlExchange::startQuery() {
    return begin(buildQueryDatagram(), OperationState::Query, AnswerTimer::Timer1, kQueryWaitMs);
}

CommandStart ControlExchange::startReset() {
    // The reset waits kResetLockMs on Timer1, and its state accepts no answer, so the fired timer
    // alone ends it.
    CommandStart start = begin(buildResetDatagram(), OperationState::Reset, AnswerTimer::Timer1, kResetLockMs);
    start.resetLock = true;
    return start;
}

CommandStart ControlExchange::startInputSelector(std::uint8_t mask) {
    return begin(buildInputSelectorStep1Datagram(mask & kMaskBits), OperationState::InputSelectorStep1,
                 AnswerTimer::Timer1, kCommandWaitMs);
}

CommandStart ControlExchange::startStoreOutputSelector() {
    return begin(buildStoreOutputSelectorDatagram(), OperationState::StoreOutputSelector, AnswerTimer::Timer1,
                 kCommandWaitMs);
}

CommandStart ControlExchange::startTsOff() {
    return begin(buildTsOffDatagram(), OperationState::TsOff, AnswerTimer::Timer1, kCommandWaitMs);
}

CommandStart ControlExchange::startReadData() {
    return begin(buildReadDataDatagram(), OperationState::ReadDataSent, AnswerTimer::Timer4, kTransactionWaitMs);
}

CommandStart ControlExchange::startLoadData(int module, std::span<const std::uint8_t> image) {
    return begin(buildLoadDataDatagram(module, image), OperationState::LoadDataSent, AnswerTimer::Timer4,
                 kTransactionWaitMs);
}

// The reset state and both answered states await no answer here, so they give nullopt, as idle
// does.
std::optional<AnswerTimer> ControlExchange::awaitingTimer() const {
    switch (m_state) {
    case OperationState::Query:
    case OperationState::InputSelectorStep1:
    case OperationState::InputSelectorStep2:
    case OperationState::TsOff:
    case OperationState::StoreOutputSelector: return AnswerTimer::Timer1;
    case OperationState::ReadDataSent:
    case OperationState::LoadDataSent: return AnswerTimer::Timer4;
    default: return std::nullopt;
    }
}

Arrival ControlExchange::arrive(std::span<const std::uint8_t> datagram) {
    Arrival a;
    // In the Timer1 states the state does not move, so a later datagram overwrites the stored
    // reply. The two transactions advance on the first datagram, so later ones fall to the default
    // case and are dropped.
    switch (m_state) {
    case OperationState::Query: a.shortenedWaitMs = kQueryAnswerDelayMs; break;
    case OperationState::InputSelectorStep1: a.shortenedWaitMs = kStepAnswerDelayMs; break;
    case OperationState::InputSelectorStep2:
    case OperationState::TsOff:
    case OperationState::StoreOutputSelector: break; // the timer keeps its 300 ms
    case OperationState::ReadDataSent:
        m_state = OperationState::ReadDataAnswered;
        a.timer = AnswerTimer::Timer4;
        a.shortenedWaitMs = kTransactionAnswerDelayMs;
        break;
    case OperationState::LoadDataSent:
        m_state = OperationState::LoadDataAnswered;
        a.timer = AnswerTimer::Timer4;
        a.shortenedWaitMs = kTransactionAnswerDelayMs;
        break;
    default: // idle, reset, duplicates after 101 or 203, unknown values: dropped, not counted
        return a;
    }
    a.accepted = true;
    m_reply.store(datagram); // never checked here; the timer judges the answer
    return a;
}

ExchangeOutcome ControlExchange::timerFired(AnswerTimer timer, std::uint8_t inputMask) {
    // Timer4 always means a transaction outcome, whatever the state; inputMask matters only when a
    // first selector step succeeds.
    if (timer == AnswerTimer::Timer4) return transactionOutcome();
    if (m_state == OperationState::Reset) {
        ExchangeOutcome o;
        o.verdict = Verdict::ResetFinished;
        o.statusText = kResetFinishedText;
        o.releaseServer = false; // it let go right after the send
        return o;
    }
    return statusOutcome(inputMask);
}

ExchangeOutcome ControlExchange::statusOutcome(std::uint8_t inputMask) {
    ExchangeOutcome o;
    o.answerSize = m_reply.length();
    // An empty reply is checked before any rule, so silence is NoAnswer rather than a fault.
    if (o.answerSize == 0) {
        o.verdict = Verdict::NoAnswer;
        o.statusText = kNoAnswerText;
        o.lamp = Lamp::Warning;
        return o;
    }
    // The rule decides how much is demanded. With WholeReply, a 22-byte reply with the head is
    // TooShort; with the other rule it passes, needing only the 20 identity bytes.
    if (m_rule == StatusLength::WholeReply) {
        o.fault = checkStatusReply(m_reply.answer());
    } else if (!hasHead(m_reply.bytes())) { // the head of the buffer, as a short reply leaves it
        o.fault = AnswerFault::WrongHead;
    } else if (!holdsStatusIdentity(o.answerSize)) {
        o.fault = AnswerFault::TooShort;
    }
    if (o.fault != AnswerFault::None) {
        o.verdict = Verdict::UnknownMessage;
        o.statusText = kUnknownMessageText;
        o.lamp = Lamp::Warning;
        return o;
    }
    o.verdict = Verdict::StatusReply;
    o.statusText = kCommentText;
    o.reply = parseStatusReply(m_reply.bytes());
    switch (m_state) {
    case OperationState::Query: o.lamp = Lamp::Off; break;
    case OperationState::InputSelectorStep1:
        // A good first step at once begins the second, which sets the state to step 2 and clears
        // the reply again; its datagram and wait are returned in followUp.
        o.followUp = begin(buildInputSelectorStep2Datagram(inputMask & kMaskBits), OperationState::InputSelectorStep2,
                           AnswerTimer::Timer1, kCommandWaitMs);
        break;
    case OperationState::InputSelectorStep2: o.completionText = kInputSelectedText; break;
    case OperationState::TsOff: o.completionText = kTsOffText; break;
    case OperationState::StoreOutputSelector: o.completionText = kInputStoredText; break;
    default: break;
    }
    return o;
}

ExchangeOutcome ControlExchange::transactionOutcome() {
    ExchangeOutcome o;
    o.answerSize = m_reply.length();
    // A transaction with no reply at all gets the not-found text, not the no-answer text used for
    // status commands.
    if (o.answerSize == 0) {
        o.verdict = Verdict::NoAnswer;
        o.statusText = kNotFoundText;
        return o;
    }
    switch (m_state) {
    // A stored reply while the state never advanced to answered gives AnswerNotAdvanced.
    case OperationState::ReadDataSent:
    case OperationState::LoadDataSent:
        o.verdict = Verdict::AnswerNotAdvanced;
        o.statusText = kNoAnswerText;
        break;
    case OperationState::ReadDataAnswered:
        // Size is judged before the head, so a 25-byte answer with the head is a SizeError, not an
        // unknown message.
        if (o.answerSize != kReadbackSize) {
            o.verdict = Verdict::SizeError;
            o.fault = AnswerFault::WrongSize;
            o.statusText = kSizeErrorText;
        } else if (!hasHead(m_reply.bytes())) {
            o.verdict = Verdict::UnknownMessage;
            o.fault = AnswerFault::WrongHead;
            o.statusText = kUnknownMessageText;
        } else {
            o.verdict = Verdict::Readback;
        }
        break;
    case OperationState::LoadDataAnswered:
        // Only a whole acknowledgement with the controller's head is success: anything else
        // may not come from the device that was programmed.
        o.fault = checkAcknowledgement(m_reply.answer());
        if (o.fault == AnswerFault::None) {
            o.verdict = Verdict::Programmed;
            o.statusText = kProgrammedText;
        } else {
            o.verdict = Verdict::ProgrammingAborted;
            o.statusText = kProgrammingAbortedText;
            o.logLine = kAbortedLogLine;
        }
        break;
    // Any other state, e.g. Timer4 firing after a query, returns an outcome with only answerSize
    // set here.
    default: break;
    }
    return o;
}

} // namespace tervane::link
