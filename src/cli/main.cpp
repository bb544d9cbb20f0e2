// tervanectl: the window's commands from a shell. Parses the command line and dispatches.

#include "cli/AnalyzeCommand.h"
#include "cli/ApplyCommand.h"
#include "cli/ChannelTableCommand.h"
#include "cli/CommandContext.h"
#include "cli/DiscoverCommand.h"
#include "cli/EstimateCommand.h"
#include "cli/ExporterCommand.h"
#include "cli/ExitStatus.h"
#include "cli/ImageCommand.h"
#include "cli/InputCommand.h"
#include "cli/PlanCommand.h"
#include "cli/ProgramCommand.h"
#include "cli/QueryCommand.h"
#include "cli/ReadCommand.h"
#include "cli/ResetCommand.h"
#include "cli/SampleCommand.h"
#include "cli/SetCommand.h"
#include "cli/ShowCommand.h"
#include "cli/StoreInputCommand.h"
#include "cli/TsOffCommand.h"
#include "cli/WatchCommand.h"
#include "device/DeviceCatalogue.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <iostream>
#include <map>
#include <memory>

using namespace tervane::cli;

namespace {

// Memories are numbered 0 to 99, and every --memory check uses this bound.
constexpr int kMemoryMax = 99;
// --type accepts the rows from 0 up to the device catalogue's last row.
constexpr int kTypeRowMax = tervane::device::kLastRow;
// The --interval of watch may range from 0.1 s up to one day, which is 86400 s.
constexpr double kShortestIntervalS = 0.1;
constexpr double kLongestIntervalS = 86400.0;
constexpr double kShortestExporterIntervalS = 0.5; // a poll may take a Query and a Read Data wait

using Factory = std::function<std::unique_ptr<Command>()>;

// Each factory builds its command only when called, so after parsing only the chosen command is
// ever constructed.
template <typename T>
Factory make() {
    return [] { return std::make_unique<T>(); };
}

// These are the options shared by image and program. Both fill the same CommandArguments fields.
void addImageOptions(CLI::App* sub, CommandArguments& a) {
    sub->add_option("--type", a.typeRow, "device type row 0..13 (default: the saved type)")
        ->check(CLI::Range(0, kTypeRowMax));
    sub->add_flag("--rf-off", a.rfOff, "RF output switched off");
    sub->add_option("--pcr", a.pcr, "PCR corrector on|off")->check(CLI::IsMember({"on", "off"}));
    sub->add_flag("--pcr-variant", a.pcrVariant, "the QV-321P / QV-324P variant");
}

} // namespace

// Every subcommand writes into the single CommandArguments a, so options with the same name, such
// as --memory or --type, share one field across subcommands. The map from names to factories
// selects the Command after parsing.
int main(int argc, char** argv) {
    GlobalOptions options;
    CommandArguments a;
    std::map<std::string, Factory> commands;

    CLI::App app{"tervanectl - control QV-Net QAM modulators from a shell", "tervanectl"};
    app.fallthrough(); // global options may stand after the command
    // Exactly one subcommand must be given. This lets the code after parsing take chosen.front()
    // without checking.
    app.require_subcommand(1, 1);
    app.set_version_flag("--version", std::string("tervanectl 1.03"));

    app.add_option("-a,--address", options.address, "controller address (IPv4); default from QAMdata.dta");
    app.add_option("-p,--port", options.port, "controller port; default portCOM of QAM_ch.ini, else 56788")
        ->check(CLI::Range(1, 65535));
    app.add_option("--ts-port", options.tsPort, "stream port; default portTS, else 56789")->check(CLI::Range(1, 65535));
    // capture_default_str shows the initial value, 0 or whatever GlobalOptions holds, in the help
    // text.
    app.add_option("--local-port", options.localPort, "local UDP port for answers (0: any free port)")
        ->capture_default_str()
        ->check(CLI::Range(0, 65535));
    app.add_option("-w,--workdir", options.workdir, "folder of QAMdata.dta and QAM_ch.ini")->capture_default_str();
    app.add_option("-m,--module", options.module, "module 1..4; default the saved current module")
        ->check(CLI::Range(1, 4));
    app.add_flag("--json", options.json, "print one JSON object on stdout");
    app.add_flag("--trace", options.trace, "hex dump of every datagram on stderr");

    // Registers the factory under the subcommand's own name, so the name CLI11 reports after
    // parsing finds its factory. A repeated name would replace the earlier factory.
    auto add = [&](const std::string& name, const std::string& help, Factory factory) {
        commands[name] = std::move(factory);
        return app.add_subcommand(name, help);
    };

    add("query", "identify the device (status reply)", make<QueryCommand>());
    add("reset", "reset the controller", make<ResetCommand>());
    // INPUT is positional and required, and only these five strings pass the check.
    add("input", "two-step input selection", make<InputCommand>())
        ->add_option("INPUT", a.input, "1, 2, 3, 4 or none")
        ->required()
        ->check(CLI::IsMember({"1", "2", "3", "4", "none"}));
    add("store-input", "store the input selection in the device", make<StoreInputCommand>());
    add("ts-off", "stop the device sending its transport stream", make<TsOffCommand>());
    add("read", "Read Data: decode the module block into memory 0", make<ReadCommand>());

    // Here --memory is optional, and the command then falls back to the selected memory. set,
    // image and program make it required instead.
    add("show", "print memory N of the working set", make<ShowCommand>())
        ->add_option("--memory", a.memory, "memory 0..99 (default: the selected memory)")
        ->check(CLI::Range(0, kMemoryMax));

    auto* set = add("set", "edit memory N and save QAMdata.dta", make<SetCommand>());
    set->add_option("--memory", a.memory, "memory 0..99")->required()->check(CLI::Range(0, kMemoryMax));
    // At least one FIELD=VALUE must follow. Every positional word after the options is gathered
    // into a.assignments.
    set->add_option("ASSIGNMENT", a.assignments, "FIELD=VALUE ...")->required();

    auto* image = add("image", "build the 1000-byte configuration image offline", make<ImageCommand>());
    image->add_option("--memory", a.memory, "memory 0..99")->required()->check(CLI::Range(0, kMemoryMax));
    // capture_default_str shows the initial mode of CommandArguments in the help text.
    image->add_option("--mode", a.mode, "read, program or store")
        ->capture_default_str()
        ->check(CLI::IsMember({"read", "program", "store"}));
    image->add_option("--out", a.outFile, "write the raw image to this file");
    addImageOptions(image, a);

    auto* program = add("program", "build the image and send Load Data", make<ProgramCommand>());
    program->add_option("--memory", a.memory, "memory 0..99")->required()->check(CLI::Range(0, kMemoryMax));
    program->add_flag("--store", a.store, "program and store (operation 7)");
    program->add_flag("--verify", a.verify, "read back after the acknowledgement and compare; exit 1 on a difference");
    addImageOptions(program, a);

    auto* sample = add("sample", "take a TS sample and analyse it", make<SampleCommand>());
    sample->add_option("--save", a.saveFile, "keep the raw datagrams in this file");
    auto* analyze = add("analyze", "analyse a saved raw sample", make<AnalyzeCommand>());
    analyze->add_option("FILE", a.file, "raw sample")->required();
    // sample and analyze take the same --details and --save-ts options, writing the same fields.
    for (CLI::App* sub : {sample, analyze}) {
        sub->add_flag("--details", a.details, "also the PID table, programmes, stream health and PCR accuracy");
        sub->add_option("--save-ts", a.saveTsFile, "save the reassembled stream as a .ts file");
    }

    auto* estimate = add("estimate", "symbol-rate estimate", make<EstimateCommand>());
    estimate->add_option("--sample", a.sampleFile, "a saved raw sample to analyse first");
    estimate->add_option("--memory", a.memory, "memory 0..99 (default: the selected memory)")
        ->check(CLI::Range(0, kMemoryMax));
    estimate->add_option("--type", a.typeRow, "device type row 0..13")->check(CLI::Range(0, kTypeRowMax));
    estimate->add_flag("--pcr-variant", a.pcrVariant, "the QV-321P / QV-324P variant");

    auto* channels =
        add("channel-table", "write the standard 99-channel table into QAM_ch.ini", make<ChannelTableCommand>());
    channels->add_option("--table", a.table, "write under the loader's section of table 1..4")->check(CLI::Range(1, 4));
    channels->add_flag("--reset-memories", a.resetMemories, "reset every memory to the factory defaults and save");

    auto* watch = add("watch", "repeated Read Data: one line per reading, with alarms", make<WatchCommand>());
    watch->add_option("--interval", a.interval, "seconds from one reading to the next")
        ->capture_default_str()
        ->check(CLI::Range(kShortestIntervalS, kLongestIntervalS));
    // PositiveNumber rejects 0, so a given count is at least 1. The watch loop counts this number
    // in rounds.
    watch->add_option("--count", a.count, "stop after N readings (of every module with --all-modules)")
        ->check(CLI::PositiveNumber);
    watch->add_flag("--all-modules", a.allModules, "read every module of a quad device, one after the other");
    watch->add_flag("--until-alarm", a.untilAlarm, "exit 1 at the first alarm");
    watch->add_option("--max-temp", a.maxTemperature, "alarm when the module temperature is above C");
    watch->add_option("--min-level", a.minLevel, "alarm when the RF level is below DBUV");

    auto* plan = add("plan", "which constellation and symbol rate carry a stream with headroom", make<PlanCommand>());
    auto* planSample =
        plan->add_option("--sample", a.sampleFile, "a saved raw sample: its rate, packet size and null packets");
    // --rate and --sample cannot both be given.
    plan->add_option("--rate", a.rate, "TS bit rate in bit/s")->excludes(planSample);
    plan->add_option("--packet-size", a.packetSize, "188 or 204 (with --rate)")
        ->capture_default_str()
        ->check(CLI::IsMember({188, 204}));
    plan->add_option("--headroom", a.headroom, "wanted headroom in percent, 0..90")->capture_default_str();
    auto* planApply = plan->add_flag("--apply", a.apply, "write the chosen row into --memory as set does");
    plan->add_option("--memory", a.memory, "memory 1..99 for --apply")->check(CLI::Range(0, kMemoryMax));
    plan->add_option("--row", a.row, "the row to apply (default 1, the best)")->capture_default_str();
    plan->add_option("--type", a.typeRow, "device type row 0..13 (PLL models take the NCO as pll=)")
        ->check(CLI::Range(0, kTypeRowMax));
    plan->add_flag("--pcr-variant", a.pcrVariant, "the QV-321P / QV-324P variant");
    // --apply requires --memory. This is declared only after both options exist.
    planApply->needs(plan->get_option("--memory"));
    auto* discover =
        add("discover", "Query every address of a range and list the controllers that answer", make<DiscoverCommand>());
    discover->add_option("--prefix", a.prefix, "three octets A.B.C. (default: the window's prefix)");
    discover->add_option("--from", a.from, "first octet")->capture_default_str();
    discover->add_option("--to", a.to, "last octet")->capture_default_str();

    auto* apply =
        add("apply", "bring every device of a headend file to what it says, and verify", make<ApplyCommand>());
    apply->add_option("HEADEND", a.file, "the headend YAML file")->required();
    apply->add_flag("--dry-run", a.dryRun, "only read back and print what differs");
    apply->add_flag("--store", a.store, "program and store (operation 7)");

    auto* exportHeadend =
        add("export-headend", "write a headend file from the devices' read-back", make<ExportHeadendCommand>());
    // --device may be repeated, and each occurrence adds one entry to a.devices.
    exportHeadend->add_option("--device", a.devices, "NAME=ADDRESS[:PORT], once per device")->required();
    exportHeadend->add_option("--out", a.outFile, "write the file here (default: standard output)");

    auto* exporter =
        add("exporter", "HTTP /metrics for Prometheus: the last readings of every device", make<ExporterCommand>());
    exporter->add_option("--listen", a.listen, "ADDRESS:PORT to serve on, e.g. 127.0.0.1:9464 (port 0: any free)")
        ->required();
    exporter->add_option("--device", a.devices, "NAME=ADDRESS[:PORT][/MODULES], once per device")->required();
    // The exporter's interval has a higher floor than watch's, set by kShortestExporterIntervalS.
    exporter->add_option("--interval", a.interval, "seconds from one poll of a device to the next")
        ->capture_default_str()
        ->check(CLI::Range(kShortestExporterIntervalS, kLongestIntervalS));

    // CLI11 reports help and version requests as ParseError subclasses. They are therefore caught
    // first and printed on stdout with success; otherwise they would fall into the last handler as
    // usage errors.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return kExitSuccess;
    } catch (const CLI::CallForAllHelp&) {
        std::cout << app.help("", CLI::AppFormatMode::All);
        return kExitSuccess;
    } catch (const CLI::CallForVersion& v) {
        std::cout << v.what() << '\n';
        return kExitSuccess;
    } catch (const CLI::ParseError& e) {
        // Any other parse error goes to stderr together with the full help text, and the run ends
        // with the usage-error status.
        std::cerr << "tervanectl: " << e.what() << "\n\n" << app.help();
        return kExitUsageError;
    }

    // require_subcommand(1, 1) leaves exactly one element here. Its name is the key into the
    // factory map.
    const std::vector<CLI::App*> chosen = app.get_subcommands();
    a.command = chosen.front()->get_name();
    CommandContext context(options, a, std::cout, std::cerr);
    // prepare runs before the command is constructed. A failing status ends the run without
    // creating the command.
    if (const int status = context.prepare(); status != kExitSuccess) return status;
    try {
        // Every subcommand was registered through add, so its name is in the map. Only the chosen
        // command is built, and then it is run.
        return commands.at(a.command)()->run(context);
    } catch (const std::exception& e) {
        // If a file was already written when an exception escaped, the exception is reported as a
        // message but the status stays success, because the change itself took place.
        if (!context.changedFile().empty()) {
            context.fail(kExitSuccess,
                         context.changedFile() + " was written, but printing the result failed: " + e.what());
            return kExitSuccess;
        }
        // Any other exception escaping a command becomes a local failure with its message.
        return context.fail(kExitLocalFailure, std::string("unexpected failure: ") + e.what());
    }
}
