// The main window's handlers of the settings subsystem, each handed to its controller.
#include "app/ui/Controllers.h"
#include "app/ui/TFormQ.h"

namespace tervane::app {

// Each handler forwards unchanged to the editors controller, so m_controllers must be built before
// any widget signal reaches these handlers.
void TFormQ::ComboBox1Click(int index) { m_controllers->editors->ComboBox1Click(index); }
void TFormQ::Parameterek_Tarolasa() { m_controllers->editors->Parameterek_Tarolasa(); }
void TFormQ::rfLevelStep(int position) { m_controllers->editors->rfLevelStep(position); }
void TFormQ::UseChannelTable() { m_controllers->editors->UseChannelTable(); }
// The editors controller's bool is passed back unchanged to the caller.
bool TFormQ::editorKeyPressed(QObject* control, int key) {
    return m_controllers->editors->editorKeyPressed(control, key);
}
void TFormQ::comboDroppedDown(QComboBox* combo) { m_controllers->editors->comboDroppedDown(combo); }

// The mode, Store and PCR corrector handlers go to the modes controller instead.
void TFormQ::modeSwitch() { m_controllers->modes->modeSwitch(); }
void TFormQ::Store_gomb1() { m_controllers->modes->Store_gomb1(); }
void TFormQ::SwitchedOn1Click() { m_controllers->modes->SwitchedOn1Click(); }
void TFormQ::SwitchedOff1Click() { m_controllers->modes->SwitchedOff1Click(); }

} // namespace tervane::app
