// The main window's control-link handlers, each handed to the link controller.
#include "app/ui/Controllers.h"
#include "app/ui/TFormQ.h"
#include "link/ui/LinkController.h"

namespace tervane::app {

// Each handler below does nothing itself and passes the call to the link controller's method of
// the same name. m_controllers and its link member are dereferenced without a check, so both must
// be set before any of these slots can run.
void TFormQ::UpDown_IP_Address_Lepteto() { m_controllers->link->UpDown_IP_Address_Lepteto(); }
void TFormQ::Use_QV_Net_jelolo() { m_controllers->link->Use_QV_Net_jelolo(); }
void TFormQ::T3_zoldLEDkialszik() { m_controllers->link->T3_zoldLEDkialszik(); }
void TFormQ::Query_gomb() { m_controllers->link->Query_gomb(); }
void TFormQ::Reset_Gomb() { m_controllers->link->Reset_Gomb(); }
void TFormQ::Input_Selector_gombok_valtoznak() { m_controllers->link->Input_Selector_gombok_valtoznak(); }
void TFormQ::Store_Output_Selector_gomb() { m_controllers->link->Store_Output_Selector_gomb(); }
void TFormQ::TS_off_Gomb() { m_controllers->link->TS_off_Gomb(); }
// A timer slot like the others here: all of its timing and state live in the link controller.
void TFormQ::Timer1_csenget_ACK_jott() { m_controllers->link->Timer1_csenget_ACK_jott(); }
void TFormQ::Read_Write_Single_Gomb() { m_controllers->link->Read_Write_Single_Gomb(); }
void TFormQ::Single_Continous() { m_controllers->link->Single_Continous(); }
void TFormQ::T2_Ismetelt_olvasas_kezdodik() { m_controllers->link->T2_Ismetelt_olvasas_kezdodik(); }
void TFormQ::T4_olvasasiCiklus_kezelo() { m_controllers->link->T4_olvasasiCiklus_kezelo(); }
void TFormQ::ReadOnly_Programming1() { m_controllers->link->ReadOnly_Programming1(); }
void TFormQ::ProgrammingTimer() { m_controllers->link->ProgrammingTimer(); }

} // namespace tervane::app
