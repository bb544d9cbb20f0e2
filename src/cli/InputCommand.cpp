#include "cli/InputCommand.h"

#include "cli/CommandContext.h"
#include "cli/DeviceOutput.h"
#include "cli/ExitStatus.h"

namespace tervane::cli {

namespace {
// "1".."4" -> 1, 2, 4, 8; "none" -> 0. main.cpp admits nothing else.
std::uint8_t maskOf(const std::string& input) {
    if (input.size() == 1 && input[0] >= '1' && input[0] <= '4') return link::kInputMasks[std::size_t(input[0] - '1')];
    return 0;
}
} // namespace

// Both steps are always sent: the window's "same mask: send nothing" belongs to its buttons.
int InputCommand::run(CommandContext& context) {
    const std::uint8_t mask = maskOf(context.arguments().input);
    ControlLink link = makeControlLink(context);
    ExchangeResult result = link.run(link.exchange().startInputSelector(mask), mask);
    if (const int status = checkStatusExchange(context, result); status != kExitSuccess) return status;
    result = link.run(*result.outcome.followUp); // step 2
    if (const int status = checkStatusExchange(context, result); status != kExitSuccess) return status;
    printStatusOutcome(context, *result.outcome.reply, result.outcome.completionText);
    return kExitSuccess;
}

} // namespace tervane::cli
