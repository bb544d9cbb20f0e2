// Handlers of the main window for this subsystem.
#include "app/ui/TFormQ.h"

namespace tervane::app {

void TFormQ::Calibration_gomb() {}
void TFormQ::Button6Click() {}

} // namespace tervane::app
