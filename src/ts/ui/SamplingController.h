#pragma once
// The sampling run and its report, the service information view and the symbol-rate estimate.

#include <functional>
#include <string>

class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace tervane::app {
class Forms;
struct WindowState;
} // namespace tervane::app

namespace tervane::ts::ui {

struct SamplingControls {
    QWidget& window;                  // the main window, painted before the blocking run
    QFrame& Panel8;                   // sampling LED
    QLabel& Label18;                  // data rate, byte/s
    QLabel& Label19;                  // packet format
    QLabel& Label20;                  // data rate, bit/s
    QLabel& Label22;                  // sample date
    QLabel& Label41;                  // status line
    QPushButton& Button10;            // "Read from Device": enabled again for the run
    QPlainTextEdit& Memo1;            // report and estimate
    const QPlainTextEdit& Memo2;      // service information (read)
    const QComboBox& ComboBox2;       // constellation (read)
    const QComboBox& ComboBox4;       // symbol rate (read)
    const QToolButton& SpeedButton5;  // "QAM 2" (read: the module the estimate reads)
    const QToolButton& SpeedButton6;  // "QAM 3"
    const QToolButton& SpeedButton7;  // "QAM 4"
    const QToolButton& SpeedButton10; // inserter "Switched On" (read)
};

class SamplingController {
public:
    // windows gives the socket module at the time of a run (it is created after the main window).
    SamplingController(const SamplingControls& controls, app::WindowState& state, const app::Forms& windows);

    // The control link's steps before a run; wired by buildControllers.
    std::function<void()> stopRepeatedReading;
    std::function<void()> applyAddress; // the address controls into the controller address

    void TStest_gomb();
    void ViewSinfoButtonClick();
    void ComputeSR_gomb();

private:
    void samplingRun();
    void failRun(const std::string& message);
    int estimateModule() const;

    SamplingControls m_controls;
    app::WindowState& m_state;
    const app::Forms& m_windows;
};

} // namespace tervane::ts::ui
