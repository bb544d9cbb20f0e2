#pragma once
// The control link's handlers of the main window: the controller address and the LEDs, the
// general commands (Query, Reset, input selector, its store, TS off) and the status reply they
// bring, Read Data and Load Data with repeated reading, and the deferred mode switch. Each
// command goes to the device session of the socket module and each answer wait ends in showing
// what its control exchange decided. Where the outcome belongs to another subsystem (the type
// adaptation, the editors, the read-back display, the monitor history) a named callback set by
// buildControllers carries it there.

#include "link/ControlExchange.h"
#include "link/Datagrams.h"

#include <QString>

#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;
class QToolButton;
class QWidget;

namespace tervane::app {
class Forms;
class SpeedButtonGroup;
struct WindowState;
} // namespace tervane::app

namespace tervane::link::ui {

class DeviceSession;
class VerifiedProgramming;

// Exactly the controls the link writes, and the few it only reads.
struct LinkControls {
    QWidget& window; // locked while the device resets
    // ---- Connection ----
    const QCheckBox& CheckBox1; // "QV-Net": the fixed controller prefix
    QLineEdit& Edit5;           // user address prefix, hidden while "QV-Net" is checked
    const QSpinBox& UpDown1;    // address octet
    QLabel& Label37;            // IP address
    QLabel& Label38;            // device name of the status reply
    QLabel& Label39;            // type of the status reply
    QLabel& Label40;            // serial of the status reply
    QLabel& Label43;            // controller version of the status reply
    QFrame& Panel24;            // monitoring LED
    QFrame& Panel25;            // controller LED (reset)
    QComboBox& ComboBox10;      // type selector: the reported type
    QLabel& Panel15;            // single or quad caption of the reported type
    QToolButton& SpeedButton4;  // "QAM 1" .. "QAM 4": usable on a quad type only
    QToolButton& SpeedButton5;
    QToolButton& SpeedButton6;
    QToolButton& SpeedButton7;
    QToolButton& SpeedButton13; // "Input  1" .. "Input  4": the reported input position
    QToolButton& SpeedButton14;
    QToolButton& SpeedButton15;
    QToolButton& SpeedButton16;
    QToolButton& SpeedButton17;        // input selector "Store": usable on a quad type only
    app::SpeedButtonGroup& inputGroup; // the input buttons' group
    // ---- Monitoring / programming and status ----
    const QToolButton& SpeedButton1; // "Read Only": Read Data, otherwise Load Data
    QPushButton& Button10;           // "Read from Device": off while the LED is on or reading repeats
    QRadioButton& RadioButton1;      // repetition
    QRadioButton& RadioButton2;      // single
    QLabel& Label41;                 // status line
    QPlainTextEdit& Memo1;           // the programming log
    // ---- Timers ----
    QTimer& Timer1; // control answers (its wait runs in the session)
    QTimer& Timer2; // repeated reading (periodic)
    QTimer& Timer3; // monitoring LED off
    QTimer& Timer4; // Read Data / Load Data answers (its wait runs in the session)
    QTimer& Timer5; // deferred mode switch
};

class LinkController {
public:
    // The session is looked up in windows when a command needs it: the socket module is created
    // after the main window and its controllers.
    LinkController(const LinkControls& controls, app::WindowState& state, const app::Forms& windows,
                   VerifiedProgramming& verification);

    // ---- Address and LEDs ----
    void buildAddress();
    void UpDown_IP_Address_Lepteto();
    void Use_QV_Net_jelolo();
    void ledOn();
    void T3_zoldLEDkialszik();

    // ---- General commands and the status reply ----
    void Query_gomb();
    void Reset_Gomb();
    void Input_Selector_gombok_valtoznak();
    void Store_Output_Selector_gomb();
    void TS_off_Gomb();
    void Timer1_csenget_ACK_jott();

    // ---- Read Data, Load Data, repeated reading, mode switch ----
    void Read_Write_Single_Gomb();
    void sendReadData();
    void sendLoadData();
    void Single_Continous();
    // Stops Timer2 and selects "Single"; Button10 comes back at once unless the LED is still on
    // (then its timer brings it back). Every caller that ends repeated reading goes through here.
    void stopRepeatedReading();
    void T2_Ismetelt_olvasas_kezdodik();
    void T4_olvasasiCiklus_kezelo();
    void ReadOnly_Programming1();
    void ProgrammingTimer();

    // ---- Set by buildControllers: where the link's outcomes go on ----
    // A status reply names this type code: the band label (before the link writes its labels).
    std::function<void(int typeCode)> describeReportedType;
    // ... and it is a modulator of this type-combo row: layout, View menu, band check.
    std::function<void(int row)> adaptToReportedRow;
    // The controller version for the about box ("QV-Net Controller: \tV 1.2").
    std::function<void(const QString& text)> showControllerVersion;
    // The window has been adapted to a status reply: the current memory is shown again.
    std::function<void()> showCurrentMemory;
    // Load Data is about to send: the configuration image is built from the editors.
    std::function<void()> buildConfigurationImage;
    // A whole read-back is in the reply buffer.
    std::function<void()> onReadbackArrived;
    // Read Data's wait ended (answerLength bytes counted; 0: none), before it is shown.
    std::function<void(std::int64_t answerLength)> onReadingJudged;
    // The deferred switch between the reading and programming modes is due.
    std::function<void()> onModeSwitchDue;

private:
    DeviceSession* session() const;
    ControlExchange& exchange();
    bool sendToController(const Datagram& datagram);
    bool sendCommand(const CommandStart& command);
    void armAnswerTimer(AnswerTimer timer, int intervalMs);
    ExchangeOutcome finishAnswerWait(AnswerTimer timer, std::uint8_t inputMask = 0);
    void releaseControlServer();
    QString noAnswerText(const QString& usual) const;

    void clearIdentityLabels();
    int selectedInputMask() const;
    void showInputPosition(std::uint8_t mask);
    void showModuleCount(bool quad);
    void showStatusReply(const StatusReply& reply);

    LinkControls m_c;
    app::WindowState& m_state;
    const app::Forms& m_windows;
    VerifiedProgramming& m_verification;
};

} // namespace tervane::link::ui
