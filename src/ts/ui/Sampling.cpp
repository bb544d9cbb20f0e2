// Handlers of the main window for this subsystem.
#include "app/ui/TFormQ.h"

namespace tervane::app {

void TFormQ::TStest_gomb() {}
void TFormQ::ViewSinfoButtonClick() {}
void TFormQ::ComputeSR_gomb() {}

} // namespace tervane::app
