#include "cli/ResetCommand.h"

#include "cli/CommandContext.h"
#include "cli/DeviceOutput.h"
#include "cli/ExitStatus.h"
#include "cli/JsonOutput.h"

#include <chrono>
#include <thread>

namespace tervane::cli {

namespace {
constexpr const char* kResetSentMessage = "Connection brake ... OK !";
constexpr const char* kResetFinishedMessage = "Reset process finished !";
} // namespace

// The device does not answer a reset; the window locks itself for five seconds and then
// declares the reset finished, whatever the device did. So does this command.
int ResetCommand::run(CommandContext& context) {
    ControlLink link = makeControlLink(context);
    const ExchangeResult result = link.sendOnly(link::buildResetDatagram());
    if (result.localFailure) return failLocally(context, result);
    if (!context.options().json) context.out() << kResetSentMessage << std::endl;
    std::this_thread::sleep_for(std::chrono::milliseconds(kResetLockMs));
    if (context.options().json) {
        nlohmann::ordered_json j;
        j["message"] = kResetFinishedMessage;
        j["lock_ms"] = kResetLockMs;
        printJson(context.out(), j);
    } else {
        context.out() << kResetFinishedMessage << '\n';
    }
    return kExitSuccess;
}

} // namespace tervane::cli
