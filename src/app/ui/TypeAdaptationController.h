#pragma once
// The device type chosen by a status reply, the type selector, the View menu or a read-back,
// and the main window's adaptation to it: single or quad layout, module and input buttons,
// the band label, the selected-type report and the IP-input layout.

#include <QString>

#include <array>
#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace tervane::app {
class SpeedButtonGroup;
struct WindowState;
} // namespace tervane::app

namespace tervane::app::ui {

// Exactly the controls the type adaptation writes, and the one it only reads.
struct TypeAdaptationControls {
    QComboBox& ComboBox10;                   // type selector: the chosen row
    std::array<QAction*, 14>& viewTypeItems; // View menu: the chosen type checked
    QMenu& PCRCorrector1;                    // usable for a "with PCR Corrector" type only
    QLabel& Label45;                         // frequency band
    QLabel& Panel15;                         // single or quad caption
    QPlainTextEdit& Memo1;                   // the selected-type report
    QPushButton& Button4;                    // "Calibration": a pending calibration is dropped
    QToolButton& SpeedButton4;               // "QAM 1" .. "QAM 4": usable on a quad type only
    QToolButton& SpeedButton5;
    QToolButton& SpeedButton6;
    QToolButton& SpeedButton7;
    SpeedButtonGroup& moduleGroup; // the module buttons' group
    QToolButton& SpeedButton13;    // "Input  1" .. "Input  4", input "Store": quad only,
    QToolButton& SpeedButton14;    // hidden with IP inputs
    QToolButton& SpeedButton15;
    QToolButton& SpeedButton16;
    QToolButton& SpeedButton17;
    const QToolButton& SpeedButton2; // "Programming": the editors show the memory again
    // ---- The IP-input layout ----
    QLineEdit& Edit2;           // NCO: stuffing-divider types
    QLineEdit& Edit3;           // PLL: IP inputs and the PCR-corrector variants
    QGroupBox& GroupBox4;       // TS processor: taller with IP inputs
    QFrame& Panel1;             // transport-stream panel colour
    QLabel& Label29;            // IP input note
    QLabel& Label35;            // PCR corrector caption (IP inputs only)
    QToolButton& SpeedButton23; // PCR corrector buttons (IP inputs only)
    QToolButton& SpeedButton24;
    QLabel& Label17; // TS sample captions and LED (ASI inputs only)
    QLabel& Label18;
    QLabel& Label19;
    QLabel& Label20;
    QLabel& Label22;
    QLabel& Label24;
    QFrame& Panel8;
    QLabel& Label42;      // input selector caption (ASI inputs only)
    QPushButton& Button2; // sampling and estimate buttons (ASI inputs only)
    QPushButton& Button3;
};

class TypeAdaptationController {
public:
    TypeAdaptationController(const TypeAdaptationControls& controls, WindowState& state);

    // ---- Handlers ----
    void viewTypeItemClicked(int row, bool withPcrCorrector);
    void TipusDemo_OnClick();
    void Qbe_valto();

    // A status reply's type code: the band label, and the code's last digit parked in the type
    // row until the reply is sorted out. Returns the code's description.
    QString describeType(int typeCode);
    // A status reply named a modulator of this row: IP-input layout, selection, band check.
    void adaptToReportedRow(int row);
    // Selects a type row as the View menu does (unknown rows select nothing) and adapts.
    void selectTypeRow(int row);
    // Shows the layout of the IP-input types or of the ASI-input types for the type row.
    void ipInputLayout();

    // ---- Set by buildControllers: the panels of other subsystems ----
    std::function<void()> checkRfBand; // the RF box and type selector after a type change
    std::function<void()> showMemory;  // the editors show the current memory again

private:
    TypeAdaptationControls m_c;
    WindowState& m_state;
};

} // namespace tervane::app::ui
