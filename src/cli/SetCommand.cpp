/*
 * Runs set: copies the context's memory and comment out of the working set into the caller's
 * SavedEdit, applies the FIELD=VALUE assignments to that copy, and refuses an rf= change while the
 * channel table is in use. Only after both checks pass does it write the copy back and save the
 * store. The run method then prints the edit as JSON or text. editAndSaveMemory is shared by every
 * command that writes a memory, and it fills module and memory before any check.
 */
#include "cli/SetCommand.h"

#include "cli/CommandContext.h"
#include "cli/ExitStatus.h"
#include "cli/JsonOutput.h"
#include "cli/SettingsOutput.h"
#include "common/Windows1252.h"

namespace tervane::cli {

int editAndSaveMemory(CommandContext& context, const std::vector<std::string>& assignments, SavedEdit& saved) {
    saved.module = context.module();
    saved.memory = context.memory();
    settings::SettingsSet& working = context.store().working();

    MemoryEdit& edit = saved.edit;
    edit.memory = working.table.memory(saved.module, saved.memory);
    edit.comment1252 = working.comments.comment(saved.module, saved.memory);
    // applyAssignments returns an error text on failure. Nothing has been written back to the
    // working set at this point, so a refused assignment leaves the store as it was.
    if (auto error = applyAssignments(assignments, context.typeRow(), edit))
        return context.fail(kExitUsageError, *error + "; see tervanectl set --help");
    // With the channel table in use the RF frequency editor refuses every key: the
    // frequencies come from QAM_ch.ini only.
    if (edit.rfFrequencyNamed && context.loaded().items.useChannelTable)
        return context.fail(kExitUsageError,
                            "the channel table is in use: change the frequency in QAM_ch.ini, not with rf=");

    // The memory and its comment go back only after both checks pass. The status of saveStore
    // becomes the command's status.
    working.table.setMemory(saved.module, saved.memory, edit.memory);
    working.comments.setComment(saved.module, saved.memory, edit.comment1252);
    return context.saveStore();
}

// The comment is kept as Windows-1252 and converted to UTF-8 only here. The settings appear as raw
// words under their field names.
nlohmann::ordered_json savedEditJson(const SavedEdit& saved) {
    nlohmann::ordered_json j;
    j["module"] = saved.module;
    j["memory"] = saved.memory;
    j["settings"] = settingsJson(saved.edit.memory);
    j["comment"] = common::windows1252ToUtf8(saved.edit.comment1252);
    j["notes"] = saved.edit.notes;
    return j;
}

void printSavedEdit(std::ostream& out, const SavedEdit& saved) {
    for (const std::string& note : saved.edit.notes) out << note << '\n';
    out << "Module " << saved.module << ", Selected Memory:   M" << saved.memory << " saved\n";
    printSettings(out, saved.edit.memory, saved.edit.comment1252);
}

// Nothing is printed here unless the edit was saved. A failing status from the edit is returned as
// it stands.
int SetCommand::run(CommandContext& context) {
    SavedEdit saved;
    if (const int status = editAndSaveMemory(context, context.arguments().assignments, saved); status != kExitSuccess)
        return status;
    if (context.options().json) printJson(context.out(), savedEditJson(saved));
    else printSavedEdit(context.out(), saved);
    return kExitSuccess;
}

} // namespace tervane::cli
