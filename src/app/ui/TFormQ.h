#pragma once
// The main window. One class, as the operator knows it; its handlers are defined in the ui/
// folder of the subsystem they belong to (link/ui, settings/ui, config/ui, ts/ui, ...), where
// each forwards in one line to that subsystem's controller (see Controllers.h).
// Controls keep their designer names, which are also their objectName.

#include <QMainWindow>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;
class QToolButton;

namespace tervane::app {

class SpeedButtonGroup;
class Forms;
struct Controllers;
struct WindowPrompts;
struct WindowState;

class TFormQ : public QMainWindow {
    Q_OBJECT
public:
    // Created first of the program's windows; the others are reachable through `windows`
    // once they exist.
    explicit TFormQ(const Forms& windows);
    ~TFormQ() override;

    // What the window remembers between handlers (see WindowState.h).
    WindowState& state() { return *m_state; }
    const WindowState& state() const { return *m_state; }
    // The program's other windows: about box, socket module, calibration platform.
    const Forms& windows() const { return m_windows; }
    // The questions and reports that would stop at a modal dialog (see WindowPrompts.h).
    WindowPrompts& prompts() { return *m_prompts; }
    // The controllers the handlers forward to (see Controllers.h), for another window that
    // works on the main window's editors (the channel planner) and for tests that drive a
    // controller where no control of the window does.
    Controllers& controllers() { return *m_controllers; }

    // ---- Panels ----
    QFrame* Panel1 = nullptr;  // transport stream
    QFrame* Panel2 = nullptr;  // status line
    QFrame* Panel3 = nullptr;  // IF modulator parameters
    QLabel* Panel5 = nullptr;  // mode panel (a panel with a caption)
    QFrame* Panel6 = nullptr;  // TS sample and symbol-rate buttons
    QFrame* Panel7 = nullptr;  // start picture
    QFrame* Panel8 = nullptr;  // sampling LED
    QFrame* Panel10 = nullptr; // RF converter
    QLabel* Panel11 = nullptr; // selected memory caption
    QFrame* Panel14 = nullptr; // monitor / programmer
    QLabel* Panel15 = nullptr; // single or quad caption
    QFrame* Panel23 = nullptr; // connection and general controls
    QFrame* Panel24 = nullptr; // monitoring LED
    QFrame* Panel25 = nullptr; // controller LED
    QLabel* Image1 = nullptr;  // the start picture

    // ---- Labels ----
    QLabel* Label5 = nullptr;                   // mode caption
    QLabel* Label17 = nullptr;                  // TS sample caption
    QLabel* Label18 = nullptr;                  // data rate, byte/s
    QLabel* Label19 = nullptr;                  // packet format
    QLabel* Label20 = nullptr;                  // data rate, bit/s
    QLabel* Label22 = nullptr;                  // sample date
    QLabel* Label24 = nullptr;                  // TS sample note
    QLabel* Label26 = nullptr;                  // TS input state
    QLabel* Label27 = nullptr;                  // null-packet inserter state
    QLabel* Label28 = nullptr;                  // null-packet inserter caption
    QLabel* Label29 = nullptr;                  // IP input note
    QLabel* Label30 = nullptr;                  // RF level
    QLabel* Label31 = nullptr;                  // RF frequency caption
    QLabel* Label32 = nullptr;                  // temperature
    QLabel* Label33 = nullptr;                  // QAM lock
    QLabel* Label34 = nullptr;                  // null-packet remover caption
    QLabel* Label35 = nullptr;                  // PCR corrector caption
    QLabel* Label36 = nullptr;                  // type combo caption
    QLabel* Label37 = nullptr;                  // IP address
    QLabel* Label38 = nullptr;                  // device name
    QLabel* Label39 = nullptr;                  // type
    QLabel* Label40 = nullptr;                  // serial
    QLabel* Label41 = nullptr;                  // status line
    QLabel* Label42 = nullptr;                  // input selector caption
    QLabel* Label43 = nullptr;                  // controller version
    QLabel* Label44 = nullptr;                  // comment caption
    QLabel* Label45 = nullptr;                  // frequency band
    std::array<QLabel*, 9> parameterCaptions{}; // captions of the parameter combos

    // ---- Editors ----
    QComboBox* ComboBox1 = nullptr;       // RF frequency / memory list
    QComboBox* ComboBox2 = nullptr;       // constellation
    QComboBox* ComboBox3 = nullptr;       // roll-off
    QComboBox* ComboBox4 = nullptr;       // symbol rate
    QComboBox* ComboBox5 = nullptr;       // IF
    QComboBox* ComboBox6 = nullptr;       // spectrum
    QComboBox* ComboBox7 = nullptr;       // FEC
    QComboBox* ComboBox8 = nullptr;       // interleaving
    QComboBox* ComboBox9 = nullptr;       // deburst FIFO
    QComboBox* ComboBox10 = nullptr;      // type selector
    QLineEdit* Edit1 = nullptr;           // comment
    QLineEdit* Edit2 = nullptr;           // NCO
    QLineEdit* Edit3 = nullptr;           // PLL
    QLineEdit* Edit5 = nullptr;           // user address prefix
    QSpinBox* UpDown1 = nullptr;          // address octet
    QSpinBox* UpDown2 = nullptr;          // RF level code
    QCheckBox* CheckBox1 = nullptr;       // "QV-Net"
    QCheckBox* CheckBox2 = nullptr;       // "Use Channel Table"
    QRadioButton* RadioButton1 = nullptr; // repetition
    QRadioButton* RadioButton2 = nullptr; // single
    QProgressBar* Gauge1 = nullptr;       // RF level
    QProgressBar* Gauge2 = nullptr;       // temperature
    QPlainTextEdit* Memo1 = nullptr;      // help and reports
    QPlainTextEdit* Memo2 = nullptr;      // service information (hidden)
    QGroupBox* GroupBox1 = nullptr;       // "Device Monitoring / Programming"
    QGroupBox* GroupBox2 = nullptr;       // "QV-Net Connection"
    QGroupBox* GroupBox3 = nullptr;       // "General Controls"
    QGroupBox* GroupBox4 = nullptr;       // TS processor

    // ---- Buttons ----
    QPushButton* Button2 = nullptr;         // "Get Sample and Analyze TS"
    QPushButton* Button3 = nullptr;         // "Compute Estimated Symbol Rate"
    QPushButton* Button4 = nullptr;         // "Calibration"
    QPushButton* Button5 = nullptr;         // "Do not send TS"
    QPushButton* Button6 = nullptr;         // hidden channel-table writer
    QPushButton* Button9 = nullptr;         // "Query"
    QPushButton* Button10 = nullptr;        // "Read from Device"
    QPushButton* Button11 = nullptr;        // "Reset"
    QPushButton* ViewSinfoButton = nullptr; // "View Service Information"
    QToolButton* SpeedButton1 = nullptr;    // "Read Only"
    QToolButton* SpeedButton2 = nullptr;    // "Programming"
    QToolButton* SpeedButton3 = nullptr;    // "Store"
    QToolButton* SpeedButton4 = nullptr;    // "QAM 1"
    QToolButton* SpeedButton5 = nullptr;    // "QAM 2"
    QToolButton* SpeedButton6 = nullptr;    // "QAM 3"
    QToolButton* SpeedButton7 = nullptr;    // "QAM 4"
    QToolButton* SpeedButton8 = nullptr;    // remover "Switched On"
    QToolButton* SpeedButton9 = nullptr;    // remover "Switched Off"
    QToolButton* SpeedButton10 = nullptr;   // inserter "Switched On"
    QToolButton* SpeedButton11 = nullptr;   // inserter "Switched Off"
    QToolButton* SpeedButton12 = nullptr;   // RF "On"
    QToolButton* SpeedButton13 = nullptr;   // "Input  1"
    QToolButton* SpeedButton14 = nullptr;   // "Input  2"
    QToolButton* SpeedButton15 = nullptr;   // "Input  3"
    QToolButton* SpeedButton16 = nullptr;   // "Input  4"
    QToolButton* SpeedButton17 = nullptr;   // input selector "Store"
    QToolButton* SpeedButton20 = nullptr;   // RF "Off"
    QToolButton* SpeedButton21 = nullptr;   // "dBuV"
    QToolButton* SpeedButton22 = nullptr;   // "dBm"
    QToolButton* SpeedButton23 = nullptr;   // PCR corrector "Switched Off"
    QToolButton* SpeedButton24 = nullptr;   // PCR corrector "Switched On"
    SpeedButtonGroup* modeGroup = nullptr;
    SpeedButtonGroup* moduleGroup = nullptr;
    SpeedButtonGroup* inputGroup = nullptr;
    SpeedButtonGroup* inserterGroup = nullptr;
    SpeedButtonGroup* removerGroup = nullptr;
    SpeedButtonGroup* rfOutputGroup = nullptr;
    SpeedButtonGroup* unitGroup = nullptr;
    SpeedButtonGroup* pcrGroup = nullptr;

    // ---- Menus ----
    QMenu* File1 = nullptr;
    QAction* SaveSettingsandExit1 = nullptr;
    QAction* Exit1 = nullptr;
    QMenu* View1 = nullptr;
    std::array<QAction*, 14> viewTypeItems{}; // in catalogue order, "with PCR Corrector" after its plain item
    QMenu* PCRCorrector1 = nullptr;
    QAction* SwitchedOn1 = nullptr;
    QAction* SwitchedOff1 = nullptr;
    QMenu* TSAnalyzer1 = nullptr;
    QMenu* IPReceiverSenderSettings1 = nullptr;
    std::array<QAction*, 6> programItems{}; // external programs, in menu order
    QMenu* Help1 = nullptr;
    QAction* QAMModulatorHelp1 = nullptr;
    QAction* TransportStreamManagingoverIP1 = nullptr;
    QAction* English1 = nullptr;
    QAction* Magyar1 = nullptr;
    QMenu* About1 = nullptr;
    QAction* WebSite1 = nullptr;
    QAction* QS3101 = nullptr; // the about item

    // ---- Timers (one-shot unless said otherwise) ----
    QTimer* Timer1 = nullptr; // control answers
    QTimer* Timer2 = nullptr; // repeated reading (periodic)
    QTimer* Timer3 = nullptr; // monitoring LED off
    QTimer* Timer4 = nullptr; // Read Data / Load Data answers
    QTimer* Timer5 = nullptr; // deferred mode switch

    // ---- Start-up, picture, the three ends ----
    void FormQ_OnCreate();
    void ClickHere_Picture();
    void SaveSettingsandExit1Click();
    void Exit1Click();

    // ---- Control link (link::ui::LinkController) ----
    void UpDown_IP_Address_Lepteto();
    void Use_QV_Net_jelolo();
    void T3_zoldLEDkialszik();
    void Query_gomb();
    void Reset_Gomb();
    void Input_Selector_gombok_valtoznak();
    void Store_Output_Selector_gomb();
    void TS_off_Gomb();
    void Timer1_csenget_ACK_jott();
    void Read_Write_Single_Gomb();
    void Single_Continous();
    void T2_Ismetelt_olvasas_kezdodik();
    void T4_olvasasiCiklus_kezelo();
    void ReadOnly_Programming1();
    void ProgrammingTimer();

    // ---- Device type adaptation ----
    void viewTypeItemClicked(int row, bool withPcrCorrector);
    void TipusDemo_OnClick();
    void Qbe_valto();

    // ---- Configuration image ----
    void BuildConfigurationImage();
    void DecodeReadback();
    void CheckRfBand();

    // ---- Editors and modes ----
    void ComboBox1Click(int index);
    void Parameterek_Tarolasa();
    void rfLevelStep(int position);
    void modeSwitch();
    void UseChannelTable();
    void Store_gomb1();
    void SwitchedOn1Click();
    void SwitchedOff1Click();
    // Key presses of the typed editors (ComboBox1, 4, 5, Edit1, 2, 3); true when handled.
    bool editorKeyPressed(QObject* control, int key);
    void comboDroppedDown(QComboBox* combo);

    // ---- Transport-stream sampling ----
    void TStest_gomb();
    void ViewSinfoButtonClick();
    void ComputeSR_gomb();

    // ---- Calibration, channel table, menus ----
    void Calibration_gomb();
    void Button6Click();
    void programItemClicked(int index);
    void English1Click();
    void Magyar1Click();
    void QAMModulatorHelp1Click();
    void TransportStreamManagingoverIP1Click();
    void webSiteClick();
    void aboutClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void createPanelTransportStream();
    void createPanelModulator();
    void createPanelRfConverter();
    void createPanelMonitor();
    void createPanelConnection();
    void createStatusAndPicture();
    void createMenus();
    void createTimers();
    void connectHandlers();
    void freeImageStreams();
    void terminate();

    const Forms& m_windows;
    std::unique_ptr<WindowState> m_state;
    std::unique_ptr<WindowPrompts> m_prompts;
    std::unique_ptr<Controllers> m_controllers; // built once the controls exist
    bool m_terminating = false;
};

} // namespace tervane::app
