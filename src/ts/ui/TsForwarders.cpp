// The main window's handlers of the transport-stream subsystem, each handed to its controller.
#include "app/ui/Controllers.h"
#include "app/ui/TFormQ.h"

namespace tervane::app {

void TFormQ::TStest_gomb() { m_controllers->sampling->TStest_gomb(); }
void TFormQ::ViewSinfoButtonClick() { m_controllers->sampling->ViewSinfoButtonClick(); }
void TFormQ::ComputeSR_gomb() { m_controllers->sampling->ComputeSR_gomb(); }

} // namespace tervane::app
