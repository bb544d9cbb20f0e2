#pragma once
// tervanectl read: Read Data for the current module; the decoded block goes into memory 0 of
// the working set, which is saved to QAMdata.dta as the window would keep it, and the live
// status and service information are printed.

#include "cli/Command.h"

namespace tervane::cli {

class ReadCommand : public Command {
public:
    int run(CommandContext& context) override;
};

} // namespace tervane::cli
