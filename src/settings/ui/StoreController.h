#pragma once
// The settings store as the window sees it: loaded into the controls at start-up, saved from
// them on the way out.

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class QToolButton;

namespace tervane::app {
class SpeedButtonGroup;
struct WindowPrompts;
struct WindowState;
} // namespace tervane::app

namespace tervane::settings::ui {

struct StoreControls {
    QSpinBox& UpDown1;                  // address octet
    QCheckBox& CheckBox1;               // "QV-Net"
    QCheckBox& CheckBox2;               // "Use Channel Table"
    QComboBox& ComboBox10;              // type selector
    QLabel& Panel15;                    // single or quad caption
    QLabel& Label41;                    // status line: loaded, not found, not saved
    QToolButton& SpeedButton4;          // "QAM 1"
    QToolButton& SpeedButton5;          // "QAM 2" (quad layout only)
    QToolButton& SpeedButton6;          // "QAM 3" (quad layout only)
    QToolButton& SpeedButton7;          // "QAM 4" (quad layout only)
    QToolButton& SpeedButton13;         // "Input  1" (quad layout only)
    QToolButton& SpeedButton14;         // "Input  2" (quad layout only)
    QToolButton& SpeedButton15;         // "Input  3" (quad layout only)
    QToolButton& SpeedButton16;         // "Input  4" (quad layout only)
    QToolButton& SpeedButton17;         // input selector "Store" (quad layout only)
    app::SpeedButtonGroup& moduleGroup; // SpeedButton4..7: the saved module is put down
};

class StoreController {
public:
    StoreController(const StoreControls& controls, app::WindowState& state, app::WindowPrompts& prompts);

    // The control link's address mode (QV-Net or typed prefix); wired by buildControllers.
    std::function<void()> useQvNet;

    void loadSettingsStore();
    // False when writing failed: the old file stays, the status line and the prompt say why.
    [[nodiscard]] bool saveSettingsStore();

private:
    void applyLayout(bool quad);

    StoreControls m_controls;
    app::WindowState& m_state;
    app::WindowPrompts& m_prompts;
};

} // namespace tervane::settings::ui
