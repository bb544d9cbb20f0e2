// The Load Data acknowledgement and the sampling handshake's answers, as judged on arrival.
#include "FuzzSupport.h"
#include "link/AnswerChecks.h"
#include "link/Datagrams.h"
#include "link/ReceiveDispatch.h"

#include <span>

using namespace tervane::link;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> answer(data, size);
    const AnswerFault fault = checkAcknowledgement(answer);
    FUZZ_CHECK((fault == AnswerFault::None) == (hasHead(answer) && size == kAcknowledgementSize));
    (void)isSamplingAnswer(size);
    (void)dispatchControlAnswer(OperationState::LoadDataSent);
    return 0;
}
