// Handlers of the main window for this subsystem.
#include "app/ui/TFormQ.h"

namespace tervane::app {

void TFormQ::modeSwitch() {}
void TFormQ::UseChannelTable() {}
void TFormQ::Store_gomb1() {}
void TFormQ::SwitchedOn1Click() {}
void TFormQ::SwitchedOff1Click() {}

} // namespace tervane::app
