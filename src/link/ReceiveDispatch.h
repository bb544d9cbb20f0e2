#pragma once
// What an arriving control answer does in each operation state. Pure, so the window's
// socket module and the command line drive the same rules.

#include "link/OperationState.h"

#include <optional>

namespace tervane::link {

struct [[nodiscard]] DispatchDecision {
    bool accept = false;                        // copy the answer and record its length
    std::optional<int> timer1IntervalMs;        // shorten the waiting Timer1 (restarts its period)
    std::optional<int> timer4IntervalMs;        // shorten the waiting Timer4
    std::optional<OperationState> nextState;    // advance the operation state
};

DispatchDecision dispatchControlAnswer(OperationState state);

// A datagram on the sampling server signals the answer event only when it is exactly 25 bytes.
bool isSamplingAnswer(std::size_t size);

} // namespace tervane::link
