/*
 * Writes the channel plan into the work folder's channel table under a section chosen by --table
 * or the generated default. It marks the file changed, then with --reset-memories resets every
 * memory of the working set and saves the store. Finally it reports the file, section and channel
 * count as JSON or text.
 */
#include "cli/ChannelTableCommand.h"

#include "calibration/ChannelPlan.h"
#include "cli/CommandContext.h"
#include "cli/ExitStatus.h"
#include "cli/JsonOutput.h"
#include "settings/ChannelTable.h"

#include <nlohmann/json.hpp>

namespace tervane::cli {

int ChannelTableCommand::run(CommandContext& context) {
    const auto& table = context.arguments().table;
    // --table names its section through channelSectionName; without it, the plan's generated
    // section name is used.
    const std::string section =
        table ? settings::channelSectionName(*table) : std::string(calibration::kGeneratedSectionName);
    const std::string path = settings::SettingsStore::channelTablePath(context.workdir());
    const calibration::PlanWriteResult written = calibration::writeChannelPlan(path, section);
    if (!written.ok)
        return context.fail(kExitLocalFailure, "cannot write " + path + ": " + written.error +
                                                   "; check the work folder (--workdir) and the file");
    // Marked before the optional reset, so later output trouble is not reported as a command
    // failure.
    context.noteFileChanged(path);
    // As in the window, the memories are reset only once the table was written.
    if (context.arguments().resetMemories) {
        calibration::resetAllMemories(context.store().working());
        // A failed save returns its status, but the table stays written.
        if (const int status = context.saveStore(); status != kExitSuccess) return status;
    }
    if (context.options().json) {
        nlohmann::ordered_json j;
        j["file"] = path;
        j["section"] = section;
        j["channels"] = calibration::kPlanChannelCount;
        // Reports whether a reset was requested; reaching this line means it also succeeded.
        j["memories_reset"] = context.arguments().resetMemories;
        printJson(context.out(), j);
    } else {
        context.out() << calibration::kPlanChannelCount << " channels written to " << path << " under [" << section
                      << "]\n";
        if (context.arguments().resetMemories)
            context.out() << "Every memory reset to the factory defaults; QAMdata.dta saved.\n";
    }
    return kExitSuccess;
}

} // namespace tervane::cli
