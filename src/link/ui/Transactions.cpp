// Handlers of the main window for this subsystem.
#include "app/ui/TFormQ.h"

#include <QTimer>

namespace tervane::app {

void TFormQ::Read_Write_Single_Gomb() {}
void TFormQ::sendReadData() {}
void TFormQ::sendLoadData() {}
void TFormQ::Single_Continous() {}
void TFormQ::T2_Ismetelt_olvasas_kezdodik() {}
void TFormQ::T4_olvasasiCiklus_kezelo() { Timer4->stop(); }
void TFormQ::ReadOnly_Programming1() {}
void TFormQ::ProgrammingTimer() { Timer5->stop(); }

} // namespace tervane::app
