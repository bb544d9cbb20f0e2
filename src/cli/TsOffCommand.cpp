#include "cli/TsOffCommand.h"

#include "cli/CommandContext.h"
#include "cli/DeviceOutput.h"
#include "cli/ExitStatus.h"

namespace tervane::cli {

int TsOffCommand::run(CommandContext& context) {
    ControlLink link = makeControlLink(context);
    const ExchangeResult result = link.exchange(link::buildTsOffDatagram(), link::OperationState::TsOff, kCommandWaitMs);
    if (const int status = checkStatusExchange(context, link, result); status != kExitSuccess) return status;
    printStatusOutcome(context, link::parseStatusReply(link.reply().bytes()), "Switched off transport stream transmitting !");
    return kExitSuccess;
}

} // namespace tervane::cli
