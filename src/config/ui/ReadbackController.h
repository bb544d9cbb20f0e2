#pragma once
// The device's read-back applied to the main window and the calibration platform, in the
// order the operator sees it happen: the type first (which re-lays the window), then the
// status, the settings of memory 0 and the service information.

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QSpinBox;
class QToolButton;
class QWidget;

namespace tervane::app {
class Forms;
class SpeedButtonGroup;
struct WindowPrompts;
struct WindowState;
namespace ui {
class TypeAdaptationController;
}
} // namespace tervane::app

namespace tervane::config::ui {

class ImageController;

// Exactly the controls the read-back writes, and those it only reads.
struct ReadbackControls {
    QWidget& window;           // the "module not found" message: its parent, placed relative to it
    QPlainTextEdit& Memo2;     // service information
    QLabel& Panel11;           // selected memory caption
    QLabel& Label41;           // status line
    QComboBox& ComboBox10;     // type selector: the device's type
    QLabel& Label45;           // frequency band
    QLabel& Panel15;           // single or quad caption
    QToolButton& SpeedButton4; // "QAM 1" .. "QAM 4": the decoded module, quad only
    QToolButton& SpeedButton5;
    QToolButton& SpeedButton6;
    QToolButton& SpeedButton7;
    app::SpeedButtonGroup& moduleGroup;
    QLabel& Label32;            // temperature
    QProgressBar& Gauge2;       // temperature
    QSpinBox& UpDown2;          // RF level code
    QLabel& Label30;            // RF level
    QProgressBar& Gauge1;       // RF level
    QToolButton& SpeedButton12; // RF "On" / "Off"
    QToolButton& SpeedButton20;
    app::SpeedButtonGroup& rfOutputGroup;
    QComboBox& ComboBox2;       // constellation
    QComboBox& ComboBox3;       // roll-off
    QComboBox& ComboBox6;       // spectrum
    QComboBox& ComboBox7;       // FEC
    QComboBox& ComboBox8;       // interleaving
    QComboBox& ComboBox9;       // deburst FIFO
    QLabel& Label33;            // QAM lock
    QComboBox& ComboBox4;       // symbol rate
    QToolButton& SpeedButton10; // inserter "Switched On" / "Switched Off"
    QToolButton& SpeedButton11;
    app::SpeedButtonGroup& inserterGroup;
    QToolButton& SpeedButton9; // remover "Switched Off" / "Switched On"
    QToolButton& SpeedButton8;
    app::SpeedButtonGroup& removerGroup;
    QToolButton& SpeedButton24; // PCR corrector "Switched On" / "Switched Off"
    QToolButton& SpeedButton23;
    app::SpeedButtonGroup& pcrGroup;
    QAction& SwitchedOn1; // PCR corrector menu items
    QAction& SwitchedOff1;
    QLabel& Label26;                  // TS input state
    QLabel& Label27;                  // null-packet inserter state
    const QWidget& Panel1;            // the transport-stream panel, whose colour a known state takes
    QComboBox& ComboBox5;             // IF
    QComboBox& ComboBox1;             // RF frequency
    QLineEdit& Edit2;                 // NCO
    QLineEdit& Edit3;                 // PLL
    const QToolButton& SpeedButton22; // "dBm"
};

class ReadbackController {
public:
    // The answer is read from the socket module's reply buffer and the calibration platform is
    // filled, both through windows; a read-back re-selects the type through the type adaptation
    // and checks the band through the image controller.
    ReadbackController(const ReadbackControls& controls, app::WindowState& state, const app::Forms& windows,
                       app::WindowPrompts& prompts, app::ui::TypeAdaptationController& types, ImageController& image);

    void DecodeReadback();

    // ---- Set by buildControllers: the panels of other subsystems ----
    std::function<void()> stopRepeatedReading; // a missing module ends repeated reading
    std::function<void()> showMemory;          // the editors show the decoded module

private:
    ReadbackControls m_c;
    app::WindowState& m_state;
    const app::Forms& m_windows;
    app::WindowPrompts& m_prompts;
    app::ui::TypeAdaptationController& m_types;
    ImageController& m_image;
};

} // namespace tervane::config::ui
