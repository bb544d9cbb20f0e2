#pragma once
// The configuration image as the main window builds it before Load Data, and the band check
// that colours the RF frequency box and the type selector.

namespace tervane::app {
class Forms;
struct WindowState;
} // namespace tervane::app

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace tervane::config::ui {

// Exactly the controls the image writer writes, and those it only reads.
struct ImageControls {
    QComboBox& ComboBox1;             // RF frequency: the typed text taken and marked by the band
    QComboBox& ComboBox10;            // type selector: its colour after the band check
    QLineEdit& Edit3;                 // PLL: the frequency the clock synthesizer achieves
    QPushButton& Button4;             // "Calibration": its caption once a record was written
    const QToolButton& SpeedButton2;  // "Programming"
    const QToolButton& SpeedButton20; // RF "Off"
    const QSpinBox& UpDown2;          // RF level code
    const QAction& SwitchedOn1;       // PCR corrector "Switched On" in the menu
    const QToolButton& SpeedButton24; // PCR corrector "Switched On" on the panel
    const QCheckBox& CheckBox2;       // "Use Channel Table"
};

class ImageController {
public:
    // The calibration platform (windows().FormCal) supplies the calibration record when it exists.
    ImageController(const ImageControls& controls, app::WindowState& state, const app::Forms& windows);

    void BuildConfigurationImage();
    void CheckRfBand();

private:
    ImageControls m_c;
    app::WindowState& m_state;
    const app::Forms& m_windows;
};

} // namespace tervane::config::ui
