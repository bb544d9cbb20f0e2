// The main window's handlers of the auxiliary subsystem, each handed to its controller.
#include "app/ui/Controllers.h"
#include "app/ui/TFormQ.h"

namespace tervane::app {

void TFormQ::programItemClicked(int index) { m_controllers->menus->programItemClicked(index); }
void TFormQ::English1Click() { m_controllers->menus->English1Click(); }
void TFormQ::Magyar1Click() { m_controllers->menus->Magyar1Click(); }
void TFormQ::QAMModulatorHelp1Click() { m_controllers->menus->QAMModulatorHelp1Click(); }
void TFormQ::TransportStreamManagingoverIP1Click() { m_controllers->menus->TransportStreamManagingoverIP1Click(); }
void TFormQ::webSiteClick() { m_controllers->menus->webSiteClick(); }
void TFormQ::aboutClick() { m_controllers->menus->aboutClick(); }

} // namespace tervane::app
