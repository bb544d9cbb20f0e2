/*
 * Maps the operation state at an answer's arrival to what the receiver does: accept it, shorten a
 * waiting timer, or advance the state. Read and Load Data move to their answered state, so a
 * second answer falls to the default and is dropped.
 */
#include "link/ReceiveDispatch.h"

#include "link/Datagrams.h"

namespace tervane::link {

DispatchDecision dispatchControlAnswer(OperationState state) {
    DispatchDecision d;
    switch (state) {
    case OperationState::Query:
        d.accept = true;
        // 200 and 20 ms match kQueryAnswerDelayMs and kStepAnswerDelayMs, how soon an accepted
        // answer is judged.
        d.timer1IntervalMs = 200;
        break;
    case OperationState::InputSelectorStep1:
        d.accept = true;
        d.timer1IntervalMs = 20;
        break;
    case OperationState::InputSelectorStep2:
    case OperationState::TsOff:
    case OperationState::StoreOutputSelector:
        d.accept = true; // the timer keeps its 300 ms
        break;
    case OperationState::ReadDataSent:
        d.accept = true;
        d.nextState = OperationState::ReadDataAnswered;
        d.timer4IntervalMs = 20;
        break;
    case OperationState::LoadDataSent:
        d.accept = true;
        d.nextState = OperationState::LoadDataAnswered;
        d.timer4IntervalMs = 20;
        break;
    default: // idle, reset, duplicates after 101 or 203, unknown values: dropped
        break;
    }
    return d;
}

bool isSamplingAnswer(std::size_t size) { return size == kSamplingAnswerSize; }

} // namespace tervane::link
