#pragma once
// Program entry: parses the command line, creates the windows in order and runs the loop.

namespace tervane::app {

int runTervane(int argc, char** argv);

} // namespace tervane::app
