#include "app/ui/TFormQ.h"

namespace tervane::app {

TFormQ::TFormQ(QWidget* parent) : QMainWindow(parent) {
    setObjectName("FormQ");
}

} // namespace tervane::app
