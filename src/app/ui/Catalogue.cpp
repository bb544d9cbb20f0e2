// Handlers of the main window for this subsystem.
#include "app/ui/TFormQ.h"

namespace tervane::app {

QString TFormQ::describeType(int) { return {}; }
void TFormQ::selectTypeRow(int) {}
void TFormQ::viewTypeItemClicked(int, bool) {}
void TFormQ::TipusDemo_OnClick() {}
void TFormQ::Qbe_valto() {}
void TFormQ::ipInputLayout() {}

} // namespace tervane::app
