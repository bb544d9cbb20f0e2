/*
 * Sends the store-output-selector exchange over a new control link. A failed exchange returns the
 * status from checkStatusExchange. Otherwise the device's reply and the completion text are
 * printed, and the command succeeds.
 */
#include "cli/StoreInputCommand.h"

#include "cli/CommandContext.h"
#include "cli/DeviceOutput.h"
#include "cli/ExitStatus.h"

namespace tervane::cli {

int StoreInputCommand::run(CommandContext& context) {
    ControlLink link = makeControlLink(context);
    const ExchangeResult result = link.run(link.exchange().startStoreOutputSelector());
    if (const int status = checkStatusExchange(context, result); status != kExitSuccess) return status;
    printStatusOutcome(context, *result.outcome.reply, result.outcome.completionText);
    return kExitSuccess;
}

} // namespace tervane::cli
