// Handlers of the main window for this subsystem.
#include "app/ui/TFormQ.h"

namespace tervane::app {

void TFormQ::showMemory() {}
void TFormQ::buildMemoryList() {}
void TFormQ::ComboBox1Click(int) {}
void TFormQ::Parameterek_Tarolasa() {}
void TFormQ::rfLevelStep(int) {}
bool TFormQ::editorKeyPressed(QObject*, int) { return false; }
void TFormQ::comboDroppedDown(QComboBox*) {}

} // namespace tervane::app
