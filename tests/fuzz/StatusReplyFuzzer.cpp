// The status reply as Query and the input selector read it, and the checks both front ends
// make before they believe it.
#include "FuzzSupport.h"
#include "link/AnswerChecks.h"
#include "link/ReplyBuffer.h"
#include "link/StatusReply.h"

#include <span>

using namespace tervane::link;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> answer(data, size);
    ReplyBuffer buffer; // the window reads the reply over the older bytes of its buffer
    buffer.store(answer);
    const StatusReply reply = parseStatusReply(buffer.bytes());
    const AnswerFault fault = checkStatusReply(answer);
    if (fault == AnswerFault::None) {
        FUZZ_CHECK(reply.knownHead);
        FUZZ_CHECK(holdsStatusIdentity(size));
    }
    return 0;
}
