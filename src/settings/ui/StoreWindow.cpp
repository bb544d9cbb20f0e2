// Loading the settings store into the window, and saving it.
#include "app/ui/TFormQ.h"

namespace tervane::app {

void TFormQ::loadSettingsStore() { Use_QV_Net_jelolo(); }
bool TFormQ::saveSettingsStore() { return true; }

} // namespace tervane::app
