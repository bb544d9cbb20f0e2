#pragma once
// tervanectl watch: repeated Read Data of the module (or of every module of a quad device,
// one after the other), one line per reading with the alarms it raises. Runs until --count
// rounds or Ctrl-C (exit 0), or with --until-alarm until the first alarm (exit 1).

#include "cli/Command.h"

namespace tervane::cli {

class WatchCommand : public Command {
public:
    int run(CommandContext& context) override;
};

} // namespace tervane::cli
