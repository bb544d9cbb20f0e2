#pragma once
// The calibration platform. Its controls hold the calibration record that the image writer
// carries to the device: oscillator correction, voltage reference, output option and device
// type; the RF level calibration value and the calibration-pending flag live in the main
// window's state. The flag is set by an edit made while the platform is visible; the
// read-back decode clears it and sets the controls from the device's echo, and the image
// writer clears it once it has written the record.

#include "calibration/CalibrationValues.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QFrame;

namespace tervane::app {
class TFormQ;
}

namespace tervane::calibration {

class TFormCal : public QDialog {
    Q_OBJECT
public:
    // Keeps its values in the main window's state and reports back to that window.
    explicit TFormCal(app::TFormQ& formQ);

    QScrollBar* ScrollBar1 = nullptr; // oscillator correction, ppm, -100..+100
    QScrollBar* ScrollBar3 = nullptr; // voltage reference, mV, 3427..4189
    QPushButton* Button2 = nullptr;   // "RF Level Calibration"
    QGroupBox* RadioGroup1 = nullptr; // output option
    QRadioButton* optionButtons[5] = {};
    QComboBox* ComboBox1 = nullptr;     // calibration device type, 0..13 (-1 none)
    QLabel* Label5 = nullptr;           // oscillator correction
    QLabel* Label10 = nullptr;          // reference oscillator frequency
    QLabel* Label13 = nullptr;          // voltage correction
    QLabel* Label16 = nullptr;          // new voltage reference
    QFrame* Panel2 = nullptr;           // RF level panel
    QFrame* Panel4 = nullptr;           // voltage panel
    QLabel* Panel7 = nullptr;           // current directory
    QPlainTextEdit* Memo1 = nullptr;    // fixed instructions
    QLabel* warningLabel = nullptr;     // "Do not forget to load ..."
    QPushButton* CloseButton = nullptr; // "Close Calibration Platform"

    // Calibration pending, 0 or 1.
    int pending() const;
    void setPending(int value);
    // The output option index (RadioGroup1.ItemIndex), -1 when none.
    int optionIndex() const;
    void setOptionIndex(int index);

    // The opening question; replaceable so tests can answer it. True means Yes.
    std::function<bool()> confirmOpen;

    // ---- Handlers ----
    void ScrollBar1Change();
    void VoltageCalibration_toloka();
    void RFLevelCalibration_gomb();
    void RadioGroup1Click();
    void ComboBox1Click();
    void CloseCalibration_Gomb();

protected:
    // Closing by the title bar or Escape takes the same road as the close button, so the
    // main window is never left disabled.
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void createControls();
    void markChangedIfVisible();

    app::TFormQ& m_formQ;
};

} // namespace tervane::calibration
