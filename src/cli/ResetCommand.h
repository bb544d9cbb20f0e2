#pragma once
// tervanectl reset: resets the controller and waits as long as the window stays locked.

#include "cli/Command.h"

namespace tervane::cli {

class ResetCommand : public Command {
public:
    int run(CommandContext& context) override;
};

} // namespace tervane::cli
