// The Load Data acknowledgement and the sampling handshake's answers, as judged on arrival.
#include "FuzzSupport.h"
#include "link/AnswerChecks.h"
#include "link/Datagrams.h"
#include "link/ControlExchange.h"

#include <span>

using namespace tervane::link;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> answer(data, size);
    const AnswerFault fault = checkAcknowledgement(answer);
    FUZZ_CHECK((fault == AnswerFault::None) == (hasHead(answer) && size == kAcknowledgementSize));
    FUZZ_CHECK(isSamplingAnswer(answer) == (fault == AnswerFault::None));
    // The same bytes as the answer to Load Data: success only for a whole acknowledgement.
    OperationState state = OperationState::Idle;
    ReplyBuffer reply;
    ControlExchange exchange(state, reply);
    (void)exchange.startLoadData(1, {});
    (void)exchange.arrive(answer);
    const ExchangeOutcome outcome = exchange.timerFired(AnswerTimer::Timer4);
    FUZZ_CHECK((outcome.verdict == Verdict::Programmed) == (size != 0 && fault == AnswerFault::None));
    return 0;
}
