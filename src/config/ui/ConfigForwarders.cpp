// The main window's configuration-image and read-back handlers, each handed to its controller.
#include "app/ui/Controllers.h"
#include "app/ui/TFormQ.h"

namespace tervane::app {

void TFormQ::BuildConfigurationImage() { m_controllers->image->BuildConfigurationImage(); }
void TFormQ::CheckRfBand() { m_controllers->image->CheckRfBand(); }
void TFormQ::DecodeReadback() { m_controllers->readback->DecodeReadback(); }

} // namespace tervane::app
