/*
 * Sends a status query, waits kQueryWaitMs for the reply, and prints the parsed status once
 * checkStatusExchange accepts the exchange.
 */
#include "cli/QueryCommand.h"

#include "cli/CommandContext.h"
#include "cli/DeviceOutput.h"
#include "cli/ExitStatus.h"

namespace tervane::cli {

int QueryCommand::run(CommandContext& context) {
    ControlLink link = makeControlLink(context);
    const ExchangeResult result = link.exchange(link::buildQueryDatagram(), link::OperationState::Query, kQueryWaitMs);
    // Any non-success status from the check is returned as it is, and nothing is printed.
    if (const int status = checkStatusExchange(context, link, result); status != kExitSuccess) return status;
    printStatusOutcome(context, link::parseStatusReply(link.reply().bytes()), "");
    return kExitSuccess;
}

} // namespace tervane::cli
