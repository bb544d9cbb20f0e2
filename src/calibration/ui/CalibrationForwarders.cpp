// The main window's calibration and channel-table handlers, each handed to its controller.
#include "app/ui/Controllers.h"
#include "app/ui/TFormQ.h"

namespace tervane::app {

void TFormQ::Calibration_gomb() { m_controllers->calibration->Calibration_gomb(); }
void TFormQ::Button6Click() { m_controllers->calibration->Button6Click(); }

} // namespace tervane::app
