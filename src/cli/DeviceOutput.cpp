/*
 * Builds the control link from the command's settings, turns the verdict of a status exchange into
 * an exit status and an operator message, and renders a status reply either as a JSON object or as
 * labelled text lines. checkStatusExchange sorts a result into four cases: a local send failure,
 * no usable answer, a wrong head, or a short reply. Only a StatusReply verdict yields
 * kExitSuccess. printStatusOutcome uses --json to choose between statusReplyJson and
 * printStatusReply, and it appends the optional message in either form.
 */
#include "cli/DeviceOutput.h"

#include "cli/CommandContext.h"
#include "cli/ExitStatus.h"
#include "link/AnswerChecks.h"
#include "cli/JsonOutput.h"
#include "device/DeviceCatalogue.h"

#include <string>

namespace tervane::cli {

namespace {
constexpr std::string_view kCheckHint = ": check --address, --port and the cable, then try again";

std::string modelText(std::uint16_t code) { return "QV-" + std::to_string(code); }

// Maps an input mask to its 1-based position in link::kInputMasks, so a mask equal to
// kInputMasks[2] gives 3; a mask that matches no entry gives 0, which printStatusReply shows as
// "none".
int inputNumber(std::uint8_t mask) {
    for (std::size_t i = 0; i < link::kInputMasks.size(); ++i)
        if (link::kInputMasks[i] == mask) return static_cast<int>(i) + 1;
    return 0;
}
} // namespace

ControlLink makeControlLink(CommandContext& context) {
    LinkSettings settings;
    settings.controller = {context.controllerAddress(), context.controllerPort()};
    settings.localPort = context.options().localPort;
    settings.trace = context.trace();
    return ControlLink(settings);
}

// The message joins the window's communication error text with the result's own error in
// parentheses, and points to --local-port because a busy local port is one way this fails.
int failLocally(CommandContext& context, const ExchangeResult& result) {
    return context.fail(kExitLocalFailure, std::string(link::kCommunicationErrorText) + " (" + result.error +
                                               "; another program may hold the port: try --local-port)");
}

int failNoAnswer(CommandContext& context, std::string_view windowMessage) {
    return context.fail(kExitDeviceFailure, std::string(windowMessage) + std::string(kCheckHint));
}

int checkStatusExchange(CommandContext& context, const ExchangeResult& result) {
    // Checked before the outcome, so a socket problem on this machine maps to kExitLocalFailure
    // and is never reported as a silent device.
    if (result.localFailure) return failLocally(context, result);
    const link::ExchangeOutcome& o = result.outcome;
    if (o.verdict == link::Verdict::StatusReply) return kExitSuccess;
    // Any verdict other than StatusReply or UnknownMessage is reported as no answer, with the hint
    // to check the address, port and cable.
    if (o.verdict != link::Verdict::UnknownMessage) return failNoAnswer(context, link::kNoAnswerText);
    // Within UnknownMessage only WrongHead gets its own wording; every other fault is described as
    // a reply shorter than kStatusReplyMinimumSize, quoting the answer's size.
    if (o.fault == link::AnswerFault::WrongHead)
        return context.fail(kExitDeviceFailure,
                            std::string(link::kUnknownMessageText) +
                                ": the answer does not begin with \"QV-Net\"; is --address a QV-Net controller?");
    return context.fail(kExitDeviceFailure, std::string(link::kUnknownMessageText) + ": the status reply has " +
                                                std::to_string(o.answerSize) + " bytes, fewer than the " +
                                                std::to_string(link::kStatusReplyMinimumSize) + " it needs");
}

nlohmann::ordered_json statusReplyJson(const link::StatusReply& reply) {
    nlohmann::ordered_json j;
    j["type"] = reply.typeCode;
    j["model"] = modelText(reply.typeCode);
    j["description"] = device::describeTypeCode(reply.typeCode);
    j["band"] = device::bandTextForCode(reply.typeCode);
    j["quad"] = device::isQuadCode(reply.typeCode);
    j["serial"] = reply.serial;
    j["controller_version"] = {{"major", reply.versionMajor}, {"minor", reply.versionMinor}};
    j["input_mask"] = reply.inputMask;
    const auto row = device::rowForTypeCode(reply.typeCode);
    // The key is always present and holds null when the catalogue has no row for the type code, so
    // programs can test for it without checking that it exists.
    j["type_row"] = row ? nlohmann::ordered_json(*row) : nlohmann::ordered_json(nullptr);
    return j;
}

// The band text is printed as a line of its own without a label, and the modulator type is "Quad"
// or "Single" according to isQuadCode.
void printStatusReply(std::ostream& out, const link::StatusReply& reply) {
    out << "Name: " << device::describeTypeCode(reply.typeCode) << '\n'
        << "Type: " << modelText(reply.typeCode) << '\n'
        << "Serial Number:   " << reply.serial << '\n'
        << "QV-Net Controller: " << int(reply.versionMajor) << '.' << int(reply.versionMinor) << '\n'
        << device::bandTextForCode(reply.typeCode) << '\n'
        << "Type of QAM Modulator:  " << (device::isQuadCode(reply.typeCode) ? "Quad" : "Single") << '\n';
    const int input = inputNumber(reply.inputMask);
    out << "Input Selector:  " << (input == 0 ? std::string("none") : "Input  " + std::to_string(input)) << '\n';
}

} // namespace tervane::cli

namespace tervane::cli {
// The message is added only when it is non-empty: under "message" after the reply's fields in
// JSON, or as a final line after the labels in text.
void printStatusOutcome(CommandContext& context, const link::StatusReply& reply, std::string_view message) {
    if (context.options().json) {
        nlohmann::ordered_json j = statusReplyJson(reply);
        if (!message.empty()) j["message"] = message;
        printJson(context.out(), j);
        return;
    }
    printStatusReply(context.out(), reply);
    if (!message.empty()) context.out() << message << '\n';
}
} // namespace tervane::cli
