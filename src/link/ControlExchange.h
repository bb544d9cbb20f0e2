#pragma once
// The command road of the control link as one state machine, without sockets or clocks: what a
// command sends and how long its answer is awaited, what an arriving datagram does in each
// operation state, and what the waiting timer's firing means. The window and tervanectl drive it
// with their own sockets and timers, so both judge the device alike and word it alike.
//
// The machine runs on the operation state and the reply buffer its owner keeps (the window keeps
// them where the operator's tools look for them); it changes nothing else.

#include "link/AnswerChecks.h"
#include "link/Datagrams.h"
#include "link/OperationState.h"
#include "link/ReplyBuffer.h"
#include "link/StatusReply.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tervane::link {

// How long each command's answer is awaited, in ms, and how soon an arrived answer is handled.
inline constexpr int kQueryWaitMs = 500;
inline constexpr int kResetLockMs = 5000;
inline constexpr int kCommandWaitMs = 300;     // input selector steps, store, TS off
inline constexpr int kTransactionWaitMs = 300; // Read Data and Load Data
inline constexpr int kQueryAnswerDelayMs = 200;
inline constexpr int kStepAnswerDelayMs = 20; // input selector step 1
inline constexpr int kTransactionAnswerDelayMs = 20;

// The texts of the command road, as the operator reads them in the window and on the command line.
inline constexpr std::string_view kCommunicationErrorText = "Communication Error !  Check IP Address and Cable !";
inline constexpr std::string_view kNoAnswerText = "Device answer not received !";
inline constexpr std::string_view kNotFoundText = "Not found device !   Device answer not received !";
inline constexpr std::string_view kUnknownMessageText = "Unknown Message !";
inline constexpr std::string_view kSizeErrorText = "Unknown message ! (Size Error)";
inline constexpr std::string_view kCommentText = "Comment:";
inline constexpr std::string_view kResetSentText = "Connection brake ... OK !";
inline constexpr std::string_view kResetFinishedText = "Reset process finished !";
inline constexpr std::string_view kInputSelectedText = "Output Selector setting process successfully finished.";
inline constexpr std::string_view kTsOffText = "Switched off transport stream transmitting !";
inline constexpr std::string_view kInputStoredText = "Store Output Selector Position process succesfully finished.";
inline constexpr std::string_view kProgrammedText = "Device Programming process succesfully finished.";
inline constexpr std::string_view kProgrammingAbortedText = "Device Programming process aborted !";
inline constexpr std::string_view kAbortedLogLine = " Device answer not received !";

// Which of the window's timers waits for the answer.
enum class AnswerTimer { Timer1, Timer4 };

struct [[nodiscard]] CommandStart {
    Datagram datagram;
    OperationState state = OperationState::Idle;
    AnswerTimer timer = AnswerTimer::Timer1;
    int waitMs = 0;
    // Reset only: nothing is awaited, so the answer server lets go at once, the status line says
    // so and the window stays locked until the timer ends the reset.
    bool resetLock = false;
};

struct [[nodiscard]] Arrival {
    bool accepted = false; // copied into the reply buffer and counted
    AnswerTimer timer = AnswerTimer::Timer1;
    std::optional<int> shortenedWaitMs; // the waiting timer's new interval (restarts its period)
};

enum class Verdict {
    Nothing,           // nothing is awaited in this state
    ResetFinished,     // the reset lock is over, whatever the device did
    NoAnswer,          // nothing arrived before the wait ended
    AnswerNotAdvanced, // Read or Load Data: an answer was counted but the state did not advance
    UnknownMessage,    // no "QV-Net" head, or too short for what it must carry
    SizeError,         // a read-back of another size than 1032 bytes
    StatusReply,       // a status reply: `reply` holds it
    Readback,          // a whole read-back, in the reply buffer
    Programmed,        // Load Data acknowledged
    ProgrammingAborted // the acknowledgement has another size or head
};

// The monitoring lamp after the outcome.
enum class Lamp { Unchanged, Off, Warning };

struct [[nodiscard]] ExchangeOutcome {
    Verdict verdict = Verdict::Nothing;
    AnswerFault fault = AnswerFault::None; // why an answer was refused
    std::size_t answerSize = 0;            // bytes of the last accepted answer
    std::string_view statusText;           // empty: the status line stays as it is
    // Written after the window has been adapted to a status reply (empty: none).
    std::string_view completionText;
    std::string_view logLine; // a line added to the programming log (empty: none)
    Lamp lamp = Lamp::Unchanged;
    bool releaseServer = true; // the answer server is made inactive (not after a reset)
    std::optional<StatusReply> reply;
    std::optional<CommandStart> followUp; // input selector step 2: send and await it now
};

class ControlExchange {
public:
    // How much of a status reply must arrive. The window reads a reply without a length check,
    // over the older bytes of the buffer, but takes none too short for type and serial as a
    // device; the command line reports only what arrived whole.
    enum class StatusLength { TypeAndSerial, WholeReply };

    ControlExchange(OperationState& state, ReplyBuffer& reply, StatusLength rule = StatusLength::TypeAndSerial)
        : m_state(state), m_reply(reply), m_rule(rule) {}

    // Each start sets the operation state and forgets the last answer's length.
    CommandStart startQuery();
    CommandStart startReset();
    // Step 1 of the input selector with mask AND 15; step 2 follows from the timer's firing.
    CommandStart startInputSelector(std::uint8_t mask);
    CommandStart startStoreOutputSelector();
    CommandStart startTsOff();
    CommandStart startReadData();
    CommandStart startLoadData(int module, std::span<const std::uint8_t> image);

    // Which timer judges an answer arriving in the present state; none when an arrival would
    // be dropped (idle, reset, an answer already counted).
    std::optional<AnswerTimer> awaitingTimer() const;

    // A datagram from the controller arrived on the answer server.
    Arrival arrive(std::span<const std::uint8_t> datagram);

    // The waiting timer fired: what the answer (or its absence) means. After step 1 of the input
    // selector, step 2 carries inputMask AND 15: the last mask the operator chose.
    // Which timer fired matters: a timer may outlive the command that armed it (a Query's
    // Timer1 still runs when Read Data is sent), and each handles the buffer its own way.
    ExchangeOutcome timerFired(AnswerTimer timer, std::uint8_t inputMask = 0);

    OperationState state() const { return m_state; }
    const ReplyBuffer& reply() const { return m_reply; }

private:
    CommandStart begin(Datagram datagram, OperationState state, AnswerTimer timer, int waitMs);
    ExchangeOutcome statusOutcome(std::uint8_t inputMask);
    ExchangeOutcome transactionOutcome();

    OperationState& m_state;
    ReplyBuffer& m_reply;
    StatusLength m_rule;
};

} // namespace tervane::link
