#pragma once
// tervanectl image: builds the 1000-byte configuration image offline; hex on stdout or raw
// bytes to --out. Changes no settings file.

#include "cli/Command.h"

namespace tervane::cli {

class ImageCommand : public Command {
public:
    int run(CommandContext& context) override;
};

} // namespace tervane::cli
