// Handlers of the main window for this subsystem.
#include "app/ui/TFormQ.h"

namespace tervane::app {

void TFormQ::DecodeReadback() {}

} // namespace tervane::app
