#include "app/ui/Forms.h"

#include "app/ui/TFormQ.h"
#include "auxiliary/ui/TAboutBox.h"
#include "calibration/ui/TFormCal.h"
#include "link/ui/TFormRA.h"

namespace tervane::app {

Forms::Forms() {
    FormQ = new TFormQ(*this);
    AboutBox = new auxiliary::TAboutBox(*FormQ);
    FormRA = new link::TFormRA(*FormQ->Timer1, *FormQ->Timer4);
    FormCal = new calibration::TFormCal(*FormQ);
}

Forms::~Forms() {
    delete FormCal;
    FormCal = nullptr;
    delete FormRA; // its close releases the streams, the library and the answer event
    FormRA = nullptr;
    delete AboutBox;
    AboutBox = nullptr;
    delete FormQ;
    FormQ = nullptr;
}

} // namespace tervane::app
