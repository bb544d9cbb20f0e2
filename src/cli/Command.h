#pragma once
// One tervanectl command. main.cpp parses the command line into a CommandContext and runs
// the command it names; the command prints its result and returns the exit status.

namespace tervane::cli {

class CommandContext;

class Command {
public:
    virtual ~Command() = default;
    virtual int run(CommandContext& context) = 0;
};

} // namespace tervane::cli
