/*
 * Runs two headend commands. Apply reads the headend file whole and parses it against the work
 * folder's channel table. It hands the devices to workDevices and prints either one JSON object or
 * the per-device differences, failed verification lines and summaries. The exit status depends on
 * whether every device verified. Export-headend parses each --device spec and gathers the devices'
 * YAML through exportHeadend. It writes the YAML atomically to --out, or to stdout, and only when
 * no device failed.
 */
#include "cli/ApplyCommand.h"

#include "cli/CommandContext.h"
#include "cli/ExitStatus.h"
#include "cli/JsonOutput.h"
#include "cli/HeadendExport.h"
#include "cli/HeadendWork.h"
#include "common/AtomicFile.h"

#include <fstream>
#include <sstream>

namespace tervane::cli {

namespace {

// Both commands share these options; export always passes dryRun true, apply passes its --dry-run
// flag. defaultPort takes the controller port that the context resolved.
WorkOptions workOptions(CommandContext& context, bool dryRun) {
    WorkOptions o;
    o.dryRun = dryRun;
    o.store = context.arguments().store;
    o.defaultPort = context.controllerPort();
    o.localPort = context.options().localPort;
    o.trace = context.options().trace;
    return o;
}

// One line per differing field, for example who "dev1: ", key "level", file 90, device 88 prints
// "dev1: level: file 90, device 88".
void printDifferences(std::ostream& out, const std::string& who, const std::vector<FieldDifference>& differences) {
    for (const FieldDifference& d : differences)
        out << who << d.key << ": file " << d.file << ", device " << d.device << '\n';
}

} // namespace

int ApplyCommand::run(CommandContext& context) {
    const std::string& path = context.arguments().file;
    // Opened in binary mode so the parser receives the file's bytes unchanged.
    std::ifstream in(path, std::ios::binary);
    if (!in) return context.fail(kExitLocalFailure, "cannot read " + path + ": give a headend file");
    std::ostringstream text;
    text << in.rdbuf();
    const settings::ChannelTable channels = settings::readChannelTable(context.workdir() + "/QAM_ch.ini");
    const HeadendParse parsed = parseHeadend(text.str(), path, channels);
    // A parse failure is a usage error carrying the parser's message; no device is contacted.
    if (!parsed.headend) return context.fail(kExitUsageError, parsed.error);

    const bool dryRun = context.arguments().dryRun;
    const std::vector<DeviceReport> reports = workDevices(parsed.headend->devices, workOptions(context, dryRun));
    // Starts true, so an empty device list counts as verified and exits with success.
    bool all = true;
    for (const DeviceReport& r : reports) {
        all = all && r.verified;
        // Device traces are printed here only after workDevices has returned, one device after
        // another.
        if (!r.trace.empty()) context.err() << r.trace;
    }

    if (context.options().json) {
        nlohmann::ordered_json j;
        j["dry_run"] = dryRun;
        nlohmann::ordered_json devices = nlohmann::ordered_json::array();
        for (const DeviceReport& r : reports) devices.push_back(deviceReportJson(r));
        j["devices"] = devices;
        j["verified"] = all;
        printJson(context.out(), j);
    } else {
        std::ostream& out = context.out();
        for (const DeviceReport& r : reports) {
            printDifferences(out, r.name + ": ", r.inputDifferences);
            for (const ModuleReport& m : r.modules) {
                const std::string who = r.name + " module " + std::to_string(m.module) + ": ";
                printDifferences(out, who, m.differences);
                // Only a verification that failed prints its lines; substr(1) drops the first
                // character of each line.
                if (m.verification && !m.verification->verified())
                    for (const std::string& line : m.verification->lines()) out << who << line.substr(1) << '\n';
            }
        }
        // Summaries follow all the difference lines, one line per device.
        for (const DeviceReport& r : reports) out << r.summary() << '\n';
    }
    return all ? kExitSuccess : kExitDeviceFailure;
}

int ExportHeadendCommand::run(CommandContext& context) {
    std::vector<HeadendDevice> devices;
    // The first bad spec stops the command as a usage error before any device is contacted.
    for (const std::string& spec : context.arguments().devices) {
        std::string error;
        const auto device = parseDeviceSpec(spec, error);
        if (!device) return context.fail(kExitUsageError, error);
        devices.push_back(*device);
    }
    const ExportResult exported = exportHeadend(devices, workOptions(context, true));
    for (const std::string& failure : exported.failures) context.err() << "tervanectl: " << failure << '\n';
    // One failing device is enough to write nothing, even when the others answered.
    if (!exported.failures.empty())
        return context.fail(kExitDeviceFailure, "nothing written: every device must answer for a whole headend file");
    // With --out the YAML is written atomically; without it, it goes to stdout.
    if (const auto& out = context.arguments().outFile) {
        // The YAML's characters are viewed as bytes for writeFileAtomically's span.
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(exported.yaml.data());
        const common::WriteResult written = common::writeFileAtomically(*out, std::span(bytes, exported.yaml.size()));
        if (!written.ok) return context.fail(kExitLocalFailure, "cannot write " + *out + ": " + written.error);
    } else {
        context.out() << exported.yaml;
    }
    return kExitSuccess;
}

} // namespace tervane::cli
