/*
 * Program entry point that passes the command-line arguments to runTervane and returns its result
 * as the exit status.
 */
#include "app/ui/Startup.h"

int main(int argc, char** argv) { return tervane::app::runTervane(argc, argv); }
