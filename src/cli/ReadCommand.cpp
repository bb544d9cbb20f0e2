/*
 * Reads the current module back and stores its settings. Read Data is sent and its verdict mapped
 * to exit statuses. The answer is then decoded for the current module against the working set, and
 * the decoded block is applied to memory 0. The status, settings and service lines are printed as
 * JSON or as text. Last, the store is saved, and the save's result becomes the exit status.
 */
#include "cli/ReadCommand.h"

#include "cli/CommandContext.h"
#include "cli/DeviceOutput.h"
#include "cli/ExitStatus.h"
#include "cli/JsonOutput.h"
#include "cli/SettingsOutput.h"
#include "common/Windows1252.h"
#include "config/Readback.h"

namespace tervane::cli {

namespace {
// qam_locked is true only when the lock text equals this exactly.
constexpr std::string_view kLockedText = "Locked";

// A missing label becomes JSON null, not an empty string.
nlohmann::ordered_json optionalText(const std::optional<std::string>& text) {
    return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

void printReadbackJson(CommandContext& context, const config::ReadbackResult& r) {
    nlohmann::ordered_json j;
    j["module"] = r.module;
    j["type_row"] = r.typeIndex;
    j["pcr_variant"] = r.pcrVariant;
    j["settings"] = settingsJson(r.memory0);
    // The comment and service lines are held as Windows-1252 and are converted to UTF-8 only for
    // output.
    j["comment"] = common::windows1252ToUtf8(r.memory0Comment);
    nlohmann::ordered_json status;
    status["temperature_c"] = r.temperature;
    status["temperature_text"] = r.temperatureText;
    status["rf_level_text"] = r.rfLevelText;
    status["rf_output_on"] = r.rfOutputOn;
    // The JSON gives a boolean where the text output prints the device's own lock text.
    status["qam_locked"] = r.qamLockText == kLockedText;
    status["ts_input_text"] = optionalText(r.tsInputLabelText);
    status["inserter_text"] = optionalText(r.inserterLabelText);
    status["band_text"] = r.bandText;
    status["modulator_text"] = r.modulatorCountText;
    j["status"] = status;
    nlohmann::ordered_json lines = nlohmann::ordered_json::array();
    for (const auto& line : r.serviceLines) lines.push_back(common::windows1252ToUtf8(line));
    j["service_information"] = lines;
    printJson(context.out(), j);
}

// The status lines come first, then memory 0 with its comment, then the service information after
// a blank line.
void printText(CommandContext& context, const config::ReadbackResult& r) {
    std::ostream& out = context.out();
    out << r.modulatorCountText << '\n'
        << r.bandText << '\n'
        << r.temperatureText << '\n'
        << r.rfLevelText << '\n'
        << "QAM: " << r.qamLockText << '\n';
    // The two label lines are printed only when the decode produced them.
    if (r.tsInputLabelText) out << *r.tsInputLabelText << '\n';
    if (r.inserterLabelText) out << *r.inserterLabelText << '\n';
    out << '\n' << "Memory 0: Readback Data (module " << r.module << ")\n";
    printSettings(out, r.memory0, r.memory0Comment);
    out << '\n';
    for (const auto& line : r.serviceLines) out << common::windows1252ToUtf8(line) << '\n';
}
} // namespace

int ReadCommand::run(CommandContext& context) {
    ControlLink link = makeControlLink(context);
    const ExchangeResult result = link.run(link.exchange().startReadData());
    if (result.localFailure) return failLocally(context, result);
    switch (result.outcome.verdict) {
    case link::Verdict::Readback: break;
    case link::Verdict::NoAnswer: return failNoAnswer(context, result.outcome.statusText);
    // A size error names the received size against the full 1032-byte answer.
    case link::Verdict::SizeError:
        return context.fail(kExitDeviceFailure, std::string(result.outcome.statusText) + ": the answer has " +
                                                    std::to_string(result.outcome.answerSize) +
                                                    " bytes instead of 1032");
    case link::Verdict::UnknownMessage:
        return context.fail(kExitDeviceFailure,
                            std::string(result.outcome.statusText) + ": the answer does not begin with \"QV-Net\"");
    // Any other verdict is reported as no answer.
    default: return failNoAnswer(context, link::kNoAnswerText);
    }

    config::ReadbackInputs inputs;
    inputs.answer = link.reply().answer();
    inputs.module = context.module();
    // The working set is passed in so the decode can use it for the current settings.
    inputs.working = &context.store().working();
    const config::ReadbackResult decoded = config::DecodeReadback(inputs);
    // A missing module returns before applyTo, so the working set and the saved file are left
    // unchanged.
    if (decoded.moduleMissing)
        return context.fail(kExitDeviceFailure,
                            "QAM Module - " + std::to_string(context.module()) +
                                " not found !  Run query to see the type of device and give --module");

    // Memory 0 is overwritten with the read-back before printing, and it is only written to disk
    // by saveStore at the end.
    decoded.applyTo(context.store().working());
    if (context.options().json) printReadbackJson(context, decoded);
    else printText(context, decoded);
    // A failed save turns into the command's exit status even after the output was printed.
    return context.saveStore();
}

} // namespace tervane::cli
