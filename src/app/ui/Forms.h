#pragma once
// The program's four windows, created in this order and destroyed in reverse:
// main window, about box, socket module, calibration platform.

namespace tervane::app {
class TFormQ;
}
namespace tervane::auxiliary {
class TAboutBox;
}
namespace tervane::link {
class TFormRA;
}
namespace tervane::calibration {
class TFormCal;
}

namespace tervane::app {

struct Forms {
    TFormQ* FormQ = nullptr;
    auxiliary::TAboutBox* AboutBox = nullptr;
    link::TFormRA* FormRA = nullptr;
    calibration::TFormCal* FormCal = nullptr;
};

// The windows of the running program (all null before createForms and after destroyForms).
Forms& forms();

// Creates the four windows in order; the main window's creation runs its start sequence.
void createForms();
// Destroys them in reverse order: the socket module's close releases its resources.
void destroyForms();

} // namespace tervane::app
