// Handlers of the main window for this subsystem.
#include "app/ui/TFormQ.h"

#include <QTimer>

namespace tervane::app {

void TFormQ::Query_gomb() {}
void TFormQ::Reset_Gomb() {}
void TFormQ::Input_Selector_gombok_valtoznak() {}
void TFormQ::Store_Output_Selector_gomb() {}
void TFormQ::TS_off_Gomb() {}
void TFormQ::Timer1_csenget_ACK_jott() { Timer1->stop(); }

} // namespace tervane::app
