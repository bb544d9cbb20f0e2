#pragma once
// tervanectl program: builds the image of memory N and sends it as Load Data (operation 5,
// or 7 with --store). Changes no settings file.

#include "cli/Command.h"

namespace tervane::cli {

class ProgramCommand : public Command {
public:
    int run(CommandContext& context) override;
};

} // namespace tervane::cli
