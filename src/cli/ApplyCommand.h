#pragma once
// tervanectl apply HEADEND.yaml [--dry-run] [--store]: brings every device of a headend file
// to what the file says, in parallel, and verifies each; --dry-run only shows what differs.
// tervanectl export-headend --device NAME=ADDRESS[:PORT]...: writes such a file from the
// devices' read-back.

#include "cli/Command.h"

namespace tervane::cli {

class ApplyCommand : public Command {
public:
    int run(CommandContext& context) override;
};

class ExportHeadendCommand : public Command {
public:
    int run(CommandContext& context) override;
};

} // namespace tervane::cli
