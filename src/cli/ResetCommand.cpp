#include "cli/ResetCommand.h"

#include "cli/CommandContext.h"
#include "cli/DeviceOutput.h"
#include "cli/ExitStatus.h"
#include "cli/JsonOutput.h"

#include <chrono>

namespace tervane::cli {

// The device does not answer a reset; the window locks itself for five seconds and then
// declares the reset finished, whatever the device did. So does this command.
int ResetCommand::run(CommandContext& context) {
    ControlLink link = makeControlLink(context);
    const link::CommandStart command = link.exchange().startReset();
    const ExchangeResult sent = link.sendOnly(command.datagram);
    if (sent.localFailure) return failLocally(context, sent);
    if (!context.options().json) context.out() << link::kResetSentText << std::endl;
    context.pause(std::chrono::milliseconds(command.waitMs));
    const link::ExchangeOutcome finished = link.exchange().timerFired(command.timer);
    if (context.options().json) {
        nlohmann::ordered_json j;
        j["message"] = finished.statusText;
        j["lock_ms"] = command.waitMs;
        printJson(context.out(), j);
    } else {
        context.out() << finished.statusText << '\n';
    }
    return kExitSuccess;
}

} // namespace tervane::cli
