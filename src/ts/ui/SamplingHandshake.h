#pragma once
// The wait for the device's answer to a sampling command. The window's event loop is blocked
// for the whole sampling run, so the wait serves the sampling server itself: its read handler
// runs here, on the GUI thread, as each datagram arrives.

namespace tervane::link {
class TFormRA;
}

namespace tervane::ts::ui {

// Waits at most timeoutMs for the answer event, reading IdUDPServer1 while it is active, and
// consumes the event. True when the event was set: a 25-byte answer with the controller's head
// came (one of that size with another head only records its size).
bool waitForSamplingAnswer(link::TFormRA& socketModule, int timeoutMs);

} // namespace tervane::ts::ui
