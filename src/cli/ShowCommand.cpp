/*
 * Prints one memory of the working set that the context has already loaded. It prints either a
 * JSON object with module, memory, raw settings and the comment converted to UTF-8, or a header
 * line followed by printSettings' decoded lines. It only reads, and it always returns success.
 */
#include "cli/ShowCommand.h"

#include "cli/CommandContext.h"
#include "cli/ExitStatus.h"
#include "cli/JsonOutput.h"
#include "cli/SettingsOutput.h"
#include "common/Windows1252.h"

namespace tervane::cli {

int ShowCommand::run(CommandContext& context) {
    const int module = context.module();
    const int memory = context.memory();
    const settings::SettingsSet& working = context.store().working();
    const settings::SettingsMemory fields = working.table.memory(module, memory);
    const std::string& comment = working.comments.comment(module, memory);
    if (context.options().json) {
        nlohmann::ordered_json j;
        j["module"] = module;
        j["memory"] = memory;
        j["settings"] = settingsJson(fields);
        j["comment"] = common::windows1252ToUtf8(comment);
        printJson(context.out(), j);
    } else {
        context.out() << "Module " << module << ", Selected Memory:   M" << memory << '\n';
        printSettings(context.out(), fields, comment);
    }
    return kExitSuccess;
}

} // namespace tervane::cli
