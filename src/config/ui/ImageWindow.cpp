// Handlers of the main window for this subsystem.
#include "app/ui/TFormQ.h"

namespace tervane::app {

void TFormQ::BuildConfigurationImage() {}
void TFormQ::CheckRfBand() {}

} // namespace tervane::app
