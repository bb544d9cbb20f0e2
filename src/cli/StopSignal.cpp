/*
 * Turns SIGINT and SIGTERM into a polled flag. installStopSignals registers a handler that only
 * sets the flag, and stopRequested reads it.
 */
#include "cli/StopSignal.h"

#include <csignal>

namespace tervane::cli {

namespace {
volatile std::sig_atomic_t g_stopRequested = 0;

extern "C" void onStopSignal(int) { g_stopRequested = 1; }
} // namespace

void installStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool stopRequested() { return g_stopRequested != 0; }

} // namespace tervane::cli
