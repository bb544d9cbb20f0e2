#pragma once
// The Reading and Programming modes, the Store button and the PCR corrector menu.

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QObject;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace tervane::app {
class SpeedButtonGroup;
struct WindowState;
} // namespace tervane::app

namespace tervane::settings::ui {

class EditorsController;

struct ModeControls {
    QComboBox& ComboBox1;                 // RF frequency / memory list (style, text)
    QComboBox& ComboBox2;                 // constellation (style, text)
    QComboBox& ComboBox3;                 // roll-off (style, text)
    QComboBox& ComboBox4;                 // symbol rate (style, text, colour)
    QComboBox& ComboBox5;                 // IF (style, text, colour)
    QComboBox& ComboBox6;                 // spectrum (style, text)
    QComboBox& ComboBox7;                 // FEC (style, text)
    QComboBox& ComboBox8;                 // interleaving (style, text)
    QComboBox& ComboBox9;                 // deburst FIFO (style, text)
    QComboBox& ComboBox10;                // type selector (style, text, colour)
    QLineEdit& Edit1;                     // comment (cleared)
    QLineEdit& Edit2;                     // NCO (cleared)
    QCheckBox& CheckBox2;                 // "Use Channel Table": Programming Mode only
    QProgressBar& Gauge1;                 // RF level
    QProgressBar& Gauge2;                 // temperature
    QLabel& Panel5;                       // mode panel
    QLabel& Label5;                       // mode caption
    QLabel& Label32;                      // temperature caption
    QLabel& Label41;                      // status line: Store refused
    QPlainTextEdit& Memo1;                // help lines
    QPushButton& Button4;                 // "Calibration": Programming Mode only
    QPushButton& Button10;                // "Read from Device" / "Load Program to Device"
    QRadioButton& RadioButton1;           // repetition: Reading Mode only
    QRadioButton& RadioButton2;           // single: Reading Mode only
    const QToolButton& SpeedButton1;      // "Read Only" (read)
    const QToolButton& SpeedButton2;      // "Programming" (read)
    QToolButton& SpeedButton3;            // "Store": Programming Mode only
    app::SpeedButtonGroup& inserterGroup; // released in Reading Mode
    app::SpeedButtonGroup& removerGroup;  // released in Reading Mode
    QAction& SwitchedOn1;                 // PCR corrector "Switched On"
    QAction& SwitchedOff1;                // PCR corrector "Switched Off"
};

class ModesController {
public:
    // keyFilter receives the keys of the line edits the editable styles create.
    ModesController(const ModeControls& controls, app::WindowState& state, EditorsController& editors,
                    QObject& keyFilter);

    // The control link's and the image writer's steps; wired by buildControllers.
    std::function<void()> stopRepeatedReading;
    std::function<void()> ledOn;
    std::function<void()> sendLoadData;
    std::function<void()> buildConfigurationImage;
    std::function<void()> checkRfBand;

    void modeSwitch();
    void Store_gomb1();
    void SwitchedOn1Click();
    void SwitchedOff1Click();

private:
    void enterProgrammingMode();
    void enterReadingMode();

    ModeControls m_controls;
    app::WindowState& m_state;
    EditorsController& m_editors;
    QObject& m_keyFilter;
};

} // namespace tervane::settings::ui
