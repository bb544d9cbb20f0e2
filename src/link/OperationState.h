#pragma once
// Which answer the control link waits for. Set by the senders, advanced by the receive
// dispatch, read by the timer handlers; never reset to Idle after an exchange.

#include <cstdint>

namespace tervane::link {

enum class OperationState : std::int32_t {
    Idle = 0,
    Reset = 1,
    Query = 10,
    InputSelectorStep1 = 20,
    InputSelectorStep2 = 21,
    TsOff = 30,
    StoreOutputSelector = 40,
    ReadDataSent = 100,
    ReadDataAnswered = 101,
    LoadDataSent = 202,
    LoadDataAnswered = 203,
};

} // namespace tervane::link
