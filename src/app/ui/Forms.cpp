#include "app/ui/Forms.h"

#include "app/ui/TFormQ.h"
#include "auxiliary/ui/TAboutBox.h"
#include "calibration/ui/TFormCal.h"
#include "link/ui/TFormRA.h"

namespace tervane::app {

Forms& forms() {
    static Forms instance;
    return instance;
}

void createForms() {
    Forms& f = forms();
    f.FormQ = new TFormQ();
    f.AboutBox = new auxiliary::TAboutBox();
    f.FormRA = new link::TFormRA();
    f.FormCal = new calibration::TFormCal();
}

void destroyForms() {
    Forms& f = forms();
    delete f.FormCal;
    f.FormCal = nullptr;
    delete f.FormRA; // its close releases the streams, the library and the answer event
    f.FormRA = nullptr;
    delete f.AboutBox;
    f.AboutBox = nullptr;
    delete f.FormQ;
    f.FormQ = nullptr;
}

} // namespace tervane::app
