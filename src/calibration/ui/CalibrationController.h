#pragma once
// The main window's calibration handlers: opening the calibration platform below the main
// window (which then waits for it), and the hidden writer of the generated channel table.

#include <functional>

class QComboBox;
class QLabel;
class QWidget;

namespace tervane::app {
class Forms;
struct WindowState;
} // namespace tervane::app

namespace tervane::calibration::ui {

// Exactly the controls the calibration handlers write, and the one they only read.
struct CalibrationControls {
    QWidget& window;             // the main window: disabled while the platform is open
    QLabel& Label41;             // status line: the channel table written or not
    const QComboBox& ComboBox10; // type selector: which panels the platform shows
};

class CalibrationController {
public:
    // The platform is windows().FormCal; its controls are written while it opens.
    CalibrationController(const CalibrationControls& controls, app::WindowState& state, const app::Forms& windows);

    void Calibration_gomb();
    void Button6Click();

    // ---- Set by buildControllers: the panels of other subsystems ----
    std::function<void()> sendReadData; // the answer fills the platform through the read-back
    std::function<void()> showMemory;   // the editors show the reset memory

private:
    CalibrationControls m_c;
    app::WindowState& m_state;
    const app::Forms& m_windows;
};

} // namespace tervane::calibration::ui
