// The main window's type-adaptation handlers, each handed to its controller.
#include "app/ui/Controllers.h"
#include "app/ui/TFormQ.h"

namespace tervane::app {

void TFormQ::viewTypeItemClicked(int row, bool withPcr) {
    m_controllers->typeAdaptation->viewTypeItemClicked(row, withPcr);
}
void TFormQ::TipusDemo_OnClick() { m_controllers->typeAdaptation->TipusDemo_OnClick(); }
void TFormQ::Qbe_valto() { m_controllers->typeAdaptation->Qbe_valto(); }

} // namespace tervane::app
