#pragma once
// Ctrl-C and SIGTERM as a request to finish: the long-running commands (watch, exporter) poll
// it between bounded waits and end with their normal exit status.

namespace tervane::cli {

// Installs handlers for SIGINT and SIGTERM that only set the flag (no SA_RESTART, so a
// blocking wait returns at once).
void installStopSignals();
bool stopRequested();

} // namespace tervane::cli
