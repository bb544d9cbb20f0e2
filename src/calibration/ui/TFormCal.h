#pragma once
// The calibration platform. Its controls hold the calibration record that the image writer
// carries to the device: oscillator correction, RF level calibration value, voltage
// reference, output option, device type, and the calibration-pending flag (the window's Tag).
// The flag is set by an edit made while the platform is visible, cleared by every
// read-back (showDeviceValues) and consumed by the image writer (takePendingRecord).

#include "calibration/CalibrationValues.h"

#include <QDialog>
#include <functional>
#include <optional>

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

    QScrollBar* ScrollBar1 = nullptr;   // oscillator correction, ppm, -100..+100
    QScrollBar* ScrollBar3 = nullptr;   // voltage reference, mV, 3427..4189
    QPushButton* Button2 = nullptr;     // "RF Level Calibration"
    QGroupBox* RadioGroup1 = nullptr;   // output option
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

    // The record as the controls hold it now.
    CalibrationRecord record() const;
    // The read-back echo: sets every control (the slider handlers update the labels) and
    // leaves the pending flag cleared. deviceType < 0 leaves the device-type list as it is.
    void showDeviceValues(const CalibrationRecord& values);
    // For the image writer: the record when calibration is pending, else nullopt. In both
    // cases the flag is cleared and the main window's Button4 reads "Calibration" again.
    std::optional<CalibrationRecord> takePendingRecord();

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
