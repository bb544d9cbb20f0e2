#pragma once
// The program's four windows, created in this order and destroyed in reverse:
// main window, about box, socket module, calibration platform. Whoever runs the program
// (start-up, a test) owns one Forms; each window is handed the others it talks to.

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

class Forms {
public:
    // Creates the four windows in order; the main window's creation runs its start sequence.
    Forms();
    // Destroys them in reverse order: the socket module's close releases its resources.
    ~Forms();
    Forms(const Forms&) = delete;
    Forms& operator=(const Forms&) = delete;

    // Each is null only while the windows are created or destroyed.
    TFormQ* FormQ = nullptr;
    auxiliary::TAboutBox* AboutBox = nullptr;
    link::TFormRA* FormRA = nullptr;
    calibration::TFormCal* FormCal = nullptr;
};

} // namespace tervane::app
