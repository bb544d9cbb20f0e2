#pragma once
// tervanectl set --memory N FIELD=VALUE...: edits memory N of the working set with the
// editors' rules and saves QAMdata.dta atomically. Only the named fields change (plus the
// inserter/remover coupling); the saved current module and selected memories stay.

#include "cli/Command.h"

namespace tervane::cli {

class SetCommand : public Command {
public:
    int run(CommandContext& context) override;
};

} // namespace tervane::cli
