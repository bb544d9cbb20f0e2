// The Read Data answer as the read-back decoder takes it, for every module and unit choice
// the first byte selects; the rest is the datagram.
#include "FuzzSupport.h"
#include "config/Readback.h"
#include "link/AnswerChecks.h"

#include <span>

using namespace tervane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static settings::SettingsSet working;
    config::ReadbackInputs inputs;
    inputs.module = 1 + (data[0] & 3);
    inputs.dbmUnit = (data[0] & 4) != 0;
    inputs.measuredSymbolRate = (data[0] >> 3) & 3;
    inputs.working = &working;
    inputs.answer = std::span(data + 1, size - 1);
    (void)link::checkReadback(inputs.answer);
    const config::ReadbackResult result = config::DecodeReadback(inputs);
    FUZZ_CHECK(result.module >= 1 && result.module <= 4);
    return 0;
}
