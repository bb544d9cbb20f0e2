// Handlers of the main window for this subsystem.
#include "app/ui/TFormQ.h"

namespace tervane::app {

void TFormQ::programItemClicked(int) {}
void TFormQ::English1Click() {}
void TFormQ::Magyar1Click() {}
void TFormQ::QAMModulatorHelp1Click() {}
void TFormQ::TransportStreamManagingoverIP1Click() {}
void TFormQ::webSiteClick() {}
void TFormQ::aboutClick() {}

} // namespace tervane::app
