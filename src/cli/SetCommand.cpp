#include "cli/SetCommand.h"

#include "cli/CommandContext.h"
#include "cli/ExitStatus.h"
#include "cli/JsonOutput.h"
#include "cli/FieldAssignment.h"
#include "cli/SettingsOutput.h"
#include "common/Windows1252.h"

namespace tervane::cli {

int SetCommand::run(CommandContext& context) {
    const int module = context.module();
    const int memory = context.memory();
    settings::SettingsSet& working = context.store().working();

    MemoryEdit edit;
    edit.memory = working.table.memory(module, memory);
    edit.comment1252 = working.comments.comment(module, memory);
    if (auto error = applyAssignments(context.arguments().assignments, context.typeRow(), edit))
        return context.fail(kExitUsageError, *error + "; see tervanectl set --help");
    // With the channel table in use the RF frequency editor refuses every key: the
    // frequencies come from QAM_ch.ini only.
    if (edit.rfFrequencyNamed && context.loaded().items.useChannelTable)
        return context.fail(kExitUsageError, "the channel table is in use: change the frequency in QAM_ch.ini, not with rf=");

    working.table.setMemory(module, memory, edit.memory);
    working.comments.setComment(module, memory, edit.comment1252);
    if (const int status = context.saveStore(); status != kExitSuccess) return status;

    if (context.options().json) {
        nlohmann::ordered_json j;
        j["module"] = module;
        j["memory"] = memory;
        j["settings"] = settingsJson(edit.memory);
        j["comment"] = common::windows1252ToUtf8(edit.comment1252);
        j["notes"] = edit.notes;
        printJson(context.out(), j);
    } else {
        for (const std::string& note : edit.notes) context.out() << note << '\n';
        context.out() << "Module " << module << ", Selected Memory:   M" << memory << " saved\n";
        printSettings(context.out(), edit.memory, edit.comment1252);
    }
    return kExitSuccess;
}

} // namespace tervane::cli
