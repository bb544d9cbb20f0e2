#pragma once
// The calibration platform. Its controls hold the calibration record that the image writer
// carries to the device: oscillator correction, RF level calibration value, voltage
// reference, output option, device type, and the calibration-pending flag (the window's Tag).

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QFrame;

namespace tervane::calibration {

class TFormCal : public QDialog {
    Q_OBJECT
public:
    explicit TFormCal(QWidget* parent = nullptr);

    QScrollBar* ScrollBar1 = nullptr;   // oscillator correction, ppm, -100..+100
    QScrollBar* ScrollBar3 = nullptr;   // voltage reference, mV, 3427..4189
    QPushButton* Button2 = nullptr;     // "RF Level Calibration"; Tag: calibration value (13536)
    QGroupBox* RadioGroup1 = nullptr;   // output option
    QRadioButton* optionButtons[5] = {};
    QComboBox* ComboBox1 = nullptr;     // calibration device type, 0..13 (-1 none)
    QLabel* Label5 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* Label16 = nullptr;
    QFrame* Panel2 = nullptr;           // RF level panel
    QFrame* Panel4 = nullptr;           // voltage panel
    QPushButton* CloseButton = nullptr;

    // Calibration pending: the window's Tag, 0 or 1.
    int pending() const;
    void setPending(int value);
    // The output option index (RadioGroup1.ItemIndex), -1 when none.
    int optionIndex() const;
    void setOptionIndex(int index);
};

} // namespace tervane::calibration
