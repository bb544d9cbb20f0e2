#include "cli/ProgramCommand.h"

#include "cli/CommandContext.h"
#include "cli/DeviceOutput.h"
#include "cli/ExitStatus.h"
#include "cli/JsonOutput.h"
#include "cli/ImageRequest.h"
#include "cli/ProgramVerify.h"
#include "link/AnswerChecks.h"

namespace tervane::cli {

namespace {
constexpr std::string_view kNotFoundMessage = "Not found device !   Device answer not received !";
constexpr std::string_view kSuccessMessage = "Device Programming process succesfully finished.";
constexpr std::string_view kAbortedMessage = "Device Programming process aborted !";
} // namespace

int ProgramCommand::run(CommandContext& context) {
    const ImageMode mode = context.arguments().store ? ImageMode::ProgramAndStore : ImageMode::Program;
    const ImageRequest request = imageRequestFrom(context, mode);
    const BuiltImage built = buildImage(request, context.store().working());

    ControlLink link = makeControlLink(context);
    const ExchangeResult result = link.exchange(link::buildLoadDataDatagram(request.module, built.result.image),
                                                link::OperationState::LoadDataSent, kTransactionWaitMs);
    if (result.localFailure) return failLocally(context, result);
    if (link.reply().length() == 0) return failNoAnswer(context, kNotFoundMessage);
    if (result.state != link::OperationState::LoadDataAnswered) return failNoAnswer(context, kNoAnswerMessage);
    if (link::checkAcknowledgement(link.reply().answer()) == link::AnswerFault::WrongHead)
        return context.fail(kExitDeviceFailure, std::string(kAbortedMessage) +
                                                    " The acknowledgement does not begin with \"QV-Net\"; read the device back to see what it holds");
    if (link.reply().length() != link::kAcknowledgementSize)
        return context.fail(kExitDeviceFailure, std::string(kAbortedMessage) + " The acknowledgement has " +
                                                    std::to_string(link.reply().length()) +
                                                    " bytes instead of 25; read the device back to see what it holds");

    const settings::SettingsMemory stored = built.working.table.memory(request.module, request.memory);
    std::optional<config::Verification> verification;
    if (context.arguments().verify) {
        const ReadBack readBack = readModuleBlock(link, request.module);
        if (readBack.localFailure) return context.fail(kExitLocalFailure, "cannot read back: " + readBack.error);
        if (!readBack.answered || readBack.moduleMissing)
            return context.fail(kExitDeviceFailure, std::string(kSuccessMessage) + " but not verified: " + readBack.error);
        const std::size_t start = std::size_t(request.module - 1) * config::kModuleBlockSize;
        verification = verifyAgainst(std::span(built.result.image).subspan(start, config::kModuleBlockSize), readBack,
                                     request.typeRow, request.pcrVariant);
        if (!verification->verified()) {
            for (const std::string& line : verification->lines()) context.err() << line << '\n';
        }
    }
    const int status = verification && !verification->verified() ? kExitDeviceFailure : kExitSuccess;
    if (context.options().json) {
        nlohmann::ordered_json j;
        j["module"] = request.module;
        j["memory"] = request.memory;
        j["operation"] = built.result.image[std::size_t(request.module - 1) * config::kModuleBlockSize];
        j["RfFrequency"] = stored[settings::Field::RfFrequency];
        j["PllFrequency"] = stored[settings::Field::PllFrequency];
        j["message"] = kSuccessMessage;
        if (verification) j["verify"] = verificationJson(*verification);
        printJson(context.out(), j);
    } else {
        context.out() << (mode == ImageMode::ProgramAndStore ? " Load Parameters and Store" : " Load Parameters without Store")
                      << "\n Modul Number\t" << request.module << "\n Settings from \tMemory " << request.memory << '\n'
                      << kSuccessMessage << '\n';
        if (verification) {
            if (verification->verified()) context.out() << config::kVerifiedMessage << '\n';
            else context.err() << "tervanectl: " << verification->verdict() << '\n';
        }
    }
    return status;
}

} // namespace tervane::cli
