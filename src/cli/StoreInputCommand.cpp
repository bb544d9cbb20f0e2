#include "cli/StoreInputCommand.h"

#include "cli/CommandContext.h"
#include "cli/DeviceOutput.h"
#include "cli/ExitStatus.h"

namespace tervane::cli {

int StoreInputCommand::run(CommandContext& context) {
    ControlLink link = makeControlLink(context);
    const ExchangeResult result = link.exchange(link::buildStoreOutputSelectorDatagram(),
                                                link::OperationState::StoreOutputSelector, kCommandWaitMs);
    if (const int status = checkStatusExchange(context, link, result); status != kExitSuccess) return status;
    printStatusOutcome(context, link::parseStatusReply(link.reply().bytes()),
                       "Store Output Selector Position process succesfully finished.");
    return kExitSuccess;
}

} // namespace tervane::cli
