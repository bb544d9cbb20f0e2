#pragma once
// tervanectl show --memory N: the fields of memory N of the working set. Changes no file.

#include "cli/Command.h"

namespace tervane::cli {

class ShowCommand : public Command {
public:
    int run(CommandContext& context) override;
};

} // namespace tervane::cli
