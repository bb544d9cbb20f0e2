#pragma once
// tervanectl set --memory N FIELD=VALUE...: edits memory N of the working set with the
// editors' rules and saves QAMdata.dta atomically. Only the named fields change (plus the
// inserter/remover coupling); the saved current module and selected memories stay.

#include "cli/Command.h"
#include "cli/FieldAssignment.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace tervane::cli {

class SetCommand : public Command {
public:
    int run(CommandContext& context) override;
};

struct SavedEdit {
    int module = 1;
    int memory = 1;
    MemoryEdit edit;
};

// set's work, for every command that writes a memory: applies the assignments to the
// context's module and memory, refuses rf= while the channel table is in use, and saves.
// Returns the exit status; saved is filled on success.
int editAndSaveMemory(CommandContext& context, const std::vector<std::string>& assignments, SavedEdit& saved);

nlohmann::ordered_json savedEditJson(const SavedEdit& saved);
void printSavedEdit(std::ostream& out, const SavedEdit& saved);

} // namespace tervane::cli
