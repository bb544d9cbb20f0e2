/*
 * Programs one module and, with --verify, checks the result. The image for the requested memory is
 * built from the working settings and sent as Load Data, and each answer verdict is turned into an
 * exit status and a message. With --verify the module is then read back and compared with the
 * block that was sent. The outcome is printed as JSON or as text, and the exit status follows the
 * comparison.
 */
#include "cli/ProgramCommand.h"

#include "cli/CommandContext.h"
#include "cli/DeviceOutput.h"
#include "cli/ExitStatus.h"
#include "cli/JsonOutput.h"
#include "cli/ImageRequest.h"
#include "cli/ProgramVerify.h"

namespace tervane::cli {

int ProgramCommand::run(CommandContext& context) {
    // --store switches to the mode that also stores the parameters; without it the module is
    // programmed only.
    const ImageMode mode = context.arguments().store ? ImageMode::ProgramAndStore : ImageMode::Program;
    const ImageRequest request = imageRequestFrom(context, mode);
    const BuiltImage built = buildImage(request, context.store().working());

    ControlLink link = makeControlLink(context);
    // The whole image goes out, not just this module's block; request.module tells the device
    // which block to use.
    const ExchangeResult result = link.run(link.exchange().startLoadData(request.module, built.result.image));
    // A local failure means the datagram could not be sent or received on this side; the device's
    // state is unknown.
    if (result.localFailure) return failLocally(context, result);
    const link::ExchangeOutcome& loaded = result.outcome;
    switch (loaded.verdict) {
    case link::Verdict::Programmed: break;
    case link::Verdict::NoAnswer: return failNoAnswer(context, loaded.statusText);
    // An aborted programming is split by its fault: a wrong head gets its own message, and any
    // other fault is reported with the received size against the expected 25 bytes.
    case link::Verdict::ProgrammingAborted:
        if (loaded.fault == link::AnswerFault::WrongHead)
            return context.fail(
                kExitDeviceFailure,
                std::string(loaded.statusText) +
                    " The acknowledgement does not begin with \"QV-Net\"; read the device back to see what it holds");
        return context.fail(kExitDeviceFailure, std::string(loaded.statusText) + " The acknowledgement has " +
                                                    std::to_string(loaded.answerSize) +
                                                    " bytes instead of 25; read the device back to see what it holds");
    // Any verdict not handled above is reported as if no answer had come.
    default: return failNoAnswer(context, link::kNoAnswerText);
    }

    // The stored memory is taken from the working set the image was built from, so the frequencies
    // printed are the ones that were sent.
    const settings::SettingsMemory stored = built.working.table.memory(request.module, request.memory);
    std::optional<config::Verification> verification;
    if (context.arguments().verify) {
        const ReadBack readBack = readModuleBlock(link, request.module);
        if (readBack.localFailure) return context.fail(kExitLocalFailure, "cannot read back: " + readBack.error);
        // The device took the data but the read-back failed or lacks the module, so the
        // programming cannot be confirmed and the command still exits with a device failure.
        if (!readBack.answered || readBack.moduleMissing)
            return context.fail(kExitDeviceFailure,
                                std::string(link::kProgrammedText) + " but not verified: " + readBack.error);
        // Modules are numbered from 1, so module 1's block starts at 0 and module 2's block starts
        // at kModuleBlockSize.
        const std::size_t start = std::size_t(request.module - 1) * config::kModuleBlockSize;
        verification = verifyAgainst(std::span(built.result.image).subspan(start, config::kModuleBlockSize), readBack,
                                     request.typeRow, request.pcrVariant);
        // Each difference goes to stderr before the summary, so stdout keeps only the regular
        // output.
        if (!verification->verified()) {
            for (const std::string& line : verification->lines()) context.err() << line << '\n';
        }
    }
    // A failed comparison gives a device failure even though Load Data was acknowledged. Without
    // --verify the status is success.
    const int status = verification && !verification->verified() ? kExitDeviceFailure : kExitSuccess;
    if (context.options().json) {
        nlohmann::ordered_json j;
        j["module"] = request.module;
        j["memory"] = request.memory;
        // The first byte of this module's block in the sent image is reported as the operation.
        j["operation"] = built.result.image[std::size_t(request.module - 1) * config::kModuleBlockSize];
        j["RfFrequency"] = stored[settings::Field::RfFrequency];
        j["PllFrequency"] = stored[settings::Field::PllFrequency];
        j["message"] = link::kProgrammedText;
        if (verification) j["verify"] = verificationJson(*verification);
        printJson(context.out(), j);
    } else {
        context.out() << (mode == ImageMode::ProgramAndStore ? " Load Parameters and Store"
                                                             : " Load Parameters without Store")
                      << "\n Modul Number\t" << request.module << "\n Settings from \tMemory " << request.memory << '\n'
                      << link::kProgrammedText << '\n';
        // A verified result goes to stdout; a mismatch prints only its verdict to stderr, since
        // its lines were already printed above.
        if (verification) {
            if (verification->verified()) context.out() << config::kVerifiedMessage << '\n';
            else context.err() << "tervanectl: " << verification->verdict() << '\n';
        }
    }
    return status;
}

} // namespace tervane::cli
