/*
 * Builds the program's main window and runs its life from start-up to exit. The constructor sets
 * up the modal prompts, creates every control, builds the controllers from the finished window,
 * connects signals and runs start-up initialisation, in that order. Later steps dereference
 * control pointers and controllers that the earlier steps create. The View menu is built from the
 * device catalogue, and other subsystems append their own menu items last. Every exit path goes
 * through terminate(), which sets a flag so the closeEvent that follows accepts without asking
 * again. An event filter turns a click on the start picture into showing the working panels, and
 * hands key presses to editorKeyPressed.
 */
#include "app/ui/TFormQ.h"

#include "link/ui/FindDevicesWindow.h"
#include "link/ui/VerifiedProgramming.h"
#include "monitor/ui/MonitorHistoryWindow.h"
#include "ts/ui/ChannelPlannerWindow.h"
#include "ts/ui/LastSample.h"
#include "app/ui/Controllers.h"
#include "app/ui/WindowPrompts.h"
#include "app/ui/WindowState.h"
#include "app/ui/SpeedButtonGroup.h"
#include "app/ui/WindowHelpers.h"
#include "app/ui/WindowColours.h"
#include "device/DeviceCatalogue.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

namespace tervane::app {

TFormQ::TFormQ(const Forms& windows)
    : m_windows(windows), m_state(std::make_unique<WindowState>()), m_prompts(std::make_unique<WindowPrompts>()) {
    setObjectName("FormQ");
    setWindowTitle(QStringLiteral("Kestrune  QS-310  QAM Modulator Control  V 1.03"));
    // Returns true only when the user answers Yes. The box is moved to 370 px right of and 35 px
    // below the window's own top-left corner before it runs modally, so it opens over the window
    // rather than at the screen centre.
    m_prompts->askSaveOnClose = [this] {
        QMessageBox box(QMessageBox::Question, windowTitle(),
                        QStringLiteral("Do you want to save the Channel Parameters and Software Settings ?"),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.move(x() + 370, y() + 35);
        return box.exec() == QMessageBox::Yes;
    };
    // Shows the message the settings store gives, under the window's title, and only reports it.
    // Whether the window stays open is decided by the caller.
    m_prompts->reportSaveFailure = [this](const QString& message) {
        QMessageBox::warning(this, windowTitle(), message);
    };
    // Must come first: connectHandlers connects Timer1..Timer5, the combos and the button groups,
    // and each of those pointers is null until createControls has made it.
    createControls();
    m_controllers = buildControllers(*this);
    connectHandlers();
    // Runs last because it calls m_controllers->store->loadSettingsStore(), and m_controllers is
    // only set two lines above.
    FormQ_OnCreate();
}

TFormQ::~TFormQ() = default;

// Builds the menu bar. Fixed menus and actions are created and named after their designer names;
// the View items come from the catalogue, and other subsystems add their items at the end.
void TFormQ::createMenus() {
    File1 = menuBar()->addMenu(QStringLiteral("File"));
    File1->setObjectName("File1");
    SaveSettingsandExit1 = File1->addAction(QStringLiteral("Save Settings and Exit"));
    SaveSettingsandExit1->setObjectName("SaveSettingsandExit1");
    Exit1 = File1->addAction(QStringLiteral("Exit"));
    Exit1->setObjectName("Exit1");

    View1 = menuBar()->addMenu(QStringLiteral("View"));
    View1->setObjectName("View1");
    std::size_t item = 0;
    // Each catalogue type can give up to two checkable items: the plain caption, then the "with
    // PCR" caption. For example, a type with code 5 and both captions gives "ViewType5" and then
    // "ViewType5P".
    for (const device::ModulatorType& m : device::modulatorTypes()) {
        for (const bool withPcr : {false, true}) {
            const std::string_view caption = withPcr ? m.viewItemWithPcr : m.viewItem;
            // Empty captions are skipped. Once all 14 viewTypeItems slots are filled, further
            // items are skipped silently rather than overflowing the array.
            if (caption.empty() || item >= viewTypeItems.size()) continue;
            QAction* a = View1->addAction(QString::fromLatin1(caption.data(), static_cast<int>(caption.size())));
            a->setObjectName(QStringLiteral("ViewType%1%2").arg(m.code).arg(withPcr ? "P" : ""));
            a->setCheckable(true);
            const int row = m.row;
            // row and withPcr are captured by value, because the loop variables change before any
            // item is triggered.
            connect(a, &QAction::triggered, this, [this, row, withPcr] { viewTypeItemClicked(row, withPcr); });
            // item advances only for actions actually added. The array therefore holds them
            // densely in menu order, and any slots left over stay nullptr.
            viewTypeItems[item++] = a;
        }
    }

    PCRCorrector1 = menuBar()->addMenu(QStringLiteral("PCR Corrector"));
    PCRCorrector1->setObjectName("PCRCorrector1");
    // The whole PCR Corrector menu starts disabled. Of its two checkable actions, Switched On
    // starts checked; nothing here makes the pair mutually exclusive.
    PCRCorrector1->setEnabled(false);
    SwitchedOn1 = PCRCorrector1->addAction(QStringLiteral("Switched On"));
    SwitchedOn1->setObjectName("SwitchedOn1");
    SwitchedOn1->setCheckable(true);
    SwitchedOn1->setChecked(true);
    SwitchedOff1 = PCRCorrector1->addAction(QStringLiteral("Switched Off"));
    SwitchedOff1->setObjectName("SwitchedOff1");
    SwitchedOff1->setCheckable(true);

    TSAnalyzer1 = menuBar()->addMenu(QStringLiteral("TS Analyzer     "));
    TSAnalyzer1->setObjectName("TSAnalyzer1");
    IPReceiverSenderSettings1 = menuBar()->addMenu(QStringLiteral("IP Receiver/Sender Settings     "));
    IPReceiverSenderSettings1->setObjectName("IPReceiverSenderSettings1");
    const struct {
        QMenu* menu;
        const char* caption;
        const char* name;
    } programs[] = {
        {TSAnalyzer1, "QS-881B TS Analyzer", "QS881BTSAnalyzer1"},
        {TSAnalyzer1, "VLC Media Player", "VLCMediaPlayer1"},
        {TSAnalyzer1, "TS Reader Lite", "TSReaderLite1"},
        {TSAnalyzer1, "Wireshark", "Wireshark1"},
        {IPReceiverSenderSettings1, "QS-890 Gigabit Ethernet Controller", "QS890GigabitEthernetController1"},
        {IPReceiverSenderSettings1, "QS-884 Asi to IP to ASI Converter", "QS884AsitoIPtoASIConverter1"},
    };
    // The index handed to programItemClicked is the row's position in the programs table, so
    // reordering rows changes which program each index means. The loop is bounded by programItems'
    // six slots, the same as the table's six rows.
    for (std::size_t i = 0; i < programItems.size(); ++i) {
        programItems[i] = programs[i].menu->addAction(QString::fromLatin1(programs[i].caption));
        programItems[i]->setObjectName(programs[i].name);
        const int index = static_cast<int>(i);
        connect(programItems[i], &QAction::triggered, this, [this, index] { programItemClicked(index); });
    }

    Help1 = menuBar()->addMenu(QStringLiteral("Help     "));
    Help1->setObjectName("Help1");
    QAMModulatorHelp1 = Help1->addAction(QStringLiteral("QAM Modulator Help"));
    QAMModulatorHelp1->setObjectName("QAMModulatorHelp1");
    TransportStreamManagingoverIP1 = Help1->addAction(QStringLiteral("Transport Stream Managing over IP"));
    TransportStreamManagingoverIP1->setObjectName("TransportStreamManagingoverIP1");
    Help1->addSeparator();
    English1 = Help1->addAction(QStringLiteral("English"));
    English1->setObjectName("English1");
    English1->setCheckable(true);
    English1->setChecked(true);
    Magyar1 = Help1->addAction(QStringLiteral("Magyar"));
    Magyar1->setObjectName("Magyar1");
    Magyar1->setCheckable(true);

    About1 = menuBar()->addMenu(QStringLiteral("About     "));
    About1->setObjectName("About1");
    WebSite1 = About1->addAction(QStringLiteral("Web Site"));
    WebSite1->setObjectName("WebSite1");
    QS3101 = About1->addAction(QStringLiteral("QS-310"));
    QS3101->setObjectName("QS3101");

    // These additions run after every fixed menu above exists. The channel planner goes below a
    // separator at the end of the TS Analyzer menu; the sample, verified-programming, find-devices
    // and monitor-history items are added by their own subsystems through the window.
    TSAnalyzer1->addSeparator();
    QAction* planner = TSAnalyzer1->addAction(QStringLiteral("Channel Planner..."));
    planner->setObjectName("ChannelPlanner1");
    connect(planner, &QAction::triggered, this, [this] { ts::ui::openChannelPlanner(*this); });
    ts::ui::addSampleActions(*this, TSAnalyzer1);
    link::ui::verifiedProgramming(*this);
    link::ui::addFindDevicesItem(*this);
    monitor::ui::addMonitorHistoryAction(*this);
}

// Every control's signal is wired to its handler member here. It relies on createControls and
// createMenus having filled all the pointers.
void TFormQ::connectHandlers() {
    connect(SaveSettingsandExit1, &QAction::triggered, this, &TFormQ::SaveSettingsandExit1Click);
    connect(Exit1, &QAction::triggered, this, &TFormQ::Exit1Click);
    connect(SwitchedOn1, &QAction::triggered, this, &TFormQ::SwitchedOn1Click);
    connect(SwitchedOff1, &QAction::triggered, this, &TFormQ::SwitchedOff1Click);
    connect(QAMModulatorHelp1, &QAction::triggered, this, &TFormQ::QAMModulatorHelp1Click);
    connect(TransportStreamManagingoverIP1, &QAction::triggered, this, &TFormQ::TransportStreamManagingoverIP1Click);
    connect(English1, &QAction::triggered, this, &TFormQ::English1Click);
    connect(Magyar1, &QAction::triggered, this, &TFormQ::Magyar1Click);
    connect(WebSite1, &QAction::triggered, this, &TFormQ::webSiteClick);
    connect(QS3101, &QAction::triggered, this, &TFormQ::aboutClick);

    connect(Timer1, &QTimer::timeout, this, &TFormQ::Timer1_csenget_ACK_jott);
    connect(Timer2, &QTimer::timeout, this, &TFormQ::T2_Ismetelt_olvasas_kezdodik);
    connect(Timer3, &QTimer::timeout, this, &TFormQ::T3_zoldLEDkialszik);
    connect(Timer4, &QTimer::timeout, this, &TFormQ::T4_olvasasiCiklus_kezelo);
    connect(Timer5, &QTimer::timeout, this, &TFormQ::ProgrammingTimer);

    // A spin box's valueChanged fires on programmatic setValue too, whereas the combos below use
    // activated, which Qt emits only for a choice the user makes.
    connect(UpDown1, &QSpinBox::valueChanged, this, &TFormQ::UpDown_IP_Address_Lepteto);
    connect(CheckBox1, &QCheckBox::clicked, this, &TFormQ::Use_QV_Net_jelolo);
    connect(Button9, &QPushButton::clicked, this, &TFormQ::Query_gomb);
    connect(Button11, &QPushButton::clicked, this, &TFormQ::Reset_Gomb);
    connect(Button5, &QPushButton::clicked, this, &TFormQ::TS_off_Gomb);
    connect(inputGroup, &SpeedButtonGroup::clicked, this, &TFormQ::Input_Selector_gombok_valtoznak);
    connect(SpeedButton17, &QToolButton::clicked, this, &TFormQ::Store_Output_Selector_gomb);
    connect(Button10, &QPushButton::clicked, this, &TFormQ::Read_Write_Single_Gomb);
    // Both radio buttons go to the same handler, so the single/repetition choice is handled in one
    // place.
    connect(RadioButton1, &QRadioButton::clicked, this, &TFormQ::Single_Continous);
    connect(RadioButton2, &QRadioButton::clicked, this, &TFormQ::Single_Continous);
    connect(modeGroup, &SpeedButtonGroup::clicked, this, &TFormQ::ReadOnly_Programming1);
    connect(moduleGroup, &SpeedButtonGroup::clicked, this, &TFormQ::Qbe_valto);
    connect(ComboBox10, &QComboBox::activated, this, &TFormQ::TipusDemo_OnClick);
    connect(ComboBox1, &QComboBox::activated, this, &TFormQ::ComboBox1Click);
    // The eight parameter combos and the inserter and remover groups all share
    // Parameterek_Tarolasa, so any parameter edit runs the same storing step.
    for (QComboBox* c : {ComboBox2, ComboBox3, ComboBox4, ComboBox5, ComboBox6, ComboBox7, ComboBox8, ComboBox9})
        connect(c, &QComboBox::activated, this, &TFormQ::Parameterek_Tarolasa);
    connect(inserterGroup, &SpeedButtonGroup::clicked, this, &TFormQ::Parameterek_Tarolasa);
    connect(removerGroup, &SpeedButtonGroup::clicked, this, &TFormQ::Parameterek_Tarolasa);
    connect(UpDown2, &QSpinBox::valueChanged, this, &TFormQ::rfLevelStep);
    connect(CheckBox2, &QCheckBox::clicked, this, &TFormQ::UseChannelTable);
    connect(SpeedButton3, &QToolButton::clicked, this, &TFormQ::Store_gomb1);
    connect(Button2, &QPushButton::clicked, this, &TFormQ::TStest_gomb);
    connect(Button3, &QPushButton::clicked, this, &TFormQ::ComputeSR_gomb);
    connect(ViewSinfoButton, &QPushButton::clicked, this, &TFormQ::ViewSinfoButtonClick);
    connect(Button4, &QPushButton::clicked, this, &TFormQ::Calibration_gomb);
    connect(Button6, &QPushButton::clicked, this, &TFormQ::Button6Click);

    // Typed editors report their keys, and the list combos their drop-downs, through eventFilter.
    for (QObject* o :
         {static_cast<QObject*>(ComboBox1), static_cast<QObject*>(ComboBox4), static_cast<QObject*>(ComboBox5),
          static_cast<QObject*>(Edit1), static_cast<QObject*>(Edit2), static_cast<QObject*>(Edit3)})
        o->installEventFilter(this);
    // The start picture and its panel are filtered as well, so that a mouse release on either one
    // leaves the start screen.
    Image1->installEventFilter(this);
    Panel7->installEventFilter(this);
}

void TFormQ::FormQ_OnCreate() {
    // 1. Top-left corner, 792 x 565 client area.
    move(0, 0);
    // 2. The two image streams.
    state().programImage.fill(0);
    state().imageStreamsAllocated = true;
    // 3. Program-wide state.
    state().currentModule = 1;
    // Every module's selected memory starts at 1.
    for (auto& n : m_state->store.working().selectedMemory) n = 1;
    state().lastInputMask = 0;
    // 4. Gauges.
    Gauge1->setValue(10);
    Gauge2->setValue(0);
    // 5. Working folder.
    state().workingFolder = QDir::currentPath().toStdString();
    // 6. The settings store and channel table.
    m_controllers->store->loadSettingsStore();
    // 7. The help memo.
    memoNoScrollBars(Memo1);
    // The memo is cleared first, so the help lines replace any text rather than being appended to
    // it.
    memoClear(Memo1);
    memoAddLines(Memo1, {" Kestrune", " *************************************", " You can use this softwere for",
                         " single or Quad QAM modulator", " types.", " ", " To see the working GUI, select a",
                         " type by Type Combo box.", " ", " After you established the ",
                         " communication the correct GUI will", " apper automatically."});
    // 8. RF frequency box colour.
    setColor(ComboBox1, colour::kField);
    // 9. Only the start picture shows.
    for (QWidget* p : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Panel2), static_cast<QWidget*>(Panel3),
                       static_cast<QWidget*>(Panel10), static_cast<QWidget*>(Panel14), static_cast<QWidget*>(Panel23)})
        p->hide();
    Panel6->hide(); // sits on Panel3's edge; shown with it
    Panel7->show();
    // Panel7 was created at y 568, below the 565-high client area. Moving it to 0,0 and making it
    // 562 px high lets it cover the panels; Image1 gets 558 px, the height of the drawn start
    // picture.
    Panel7->setGeometry(0, 0, Panel7->width(), 562);
    Image1->setGeometry(Image1->x(), Image1->y(), Image1->width(), 558);
    // 10. Flags.
    state().pcrVariant = false;
    // 11. The hidden service-information memo.
    memoClear(Memo2);
    memoAddLines(Memo2, {" ", " Service Information", " "});
}

// Called from eventFilter when the start picture is clicked. It shows the seven working panels,
// including Panel6, which was kept hidden with the others, and then hides the picture.
void TFormQ::ClickHere_Picture() {
    for (QWidget* p : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Panel2), static_cast<QWidget*>(Panel3),
                       static_cast<QWidget*>(Panel6), static_cast<QWidget*>(Panel10), static_cast<QWidget*>(Panel14),
                       static_cast<QWidget*>(Panel23)})
        p->show();
    Panel7->hide();
}

void TFormQ::freeImageStreams() {
    // Clears the program image and marks the streams as not allocated, which reverses step 2 of
    // FormQ_OnCreate.
    state().programImage.fill(0);
    state().imageStreamsAllocated = false;
}

void TFormQ::terminate() {
    // The flag is set before anything else, so any closeEvent that arrives during or after the
    // quit is accepted at once without the save prompt.
    m_terminating = true;
    freeImageStreams();
    QApplication::quit();
}

// A close requested by the user asks about saving. If the answer is No, the window closes without
// saving; if it is Yes, the save must succeed for the window to close.
void TFormQ::closeEvent(QCloseEvent* event) {
    if (m_terminating) {
        event->accept();
        return;
    }
    // A failed save keeps the window open, so nothing the user typed is lost.
    if (m_prompts->askSaveOnClose() && !m_controllers->store->saveSettingsStore()) {
        event->ignore();
        return;
    }
    event->accept();
    // The close is accepted first, and then terminate frees the image streams and leaves the
    // application's event loop.
    terminate();
}

void TFormQ::SaveSettingsandExit1Click() {
    if (!m_controllers->store->saveSettingsStore()) return; // stays open: the old file is intact, the user was told
    // terminate sets m_terminating, so the closeEvent that close() raises accepts immediately
    // instead of asking to save again.
    terminate();
    close();
}

void TFormQ::Exit1Click() {
    // Exits without saving. Because terminate runs before close(), the save prompt in closeEvent
    // is skipped.
    terminate();
    close();
}

bool TFormQ::eventFilter(QObject* watched, QEvent* event) {
    // A mouse release on the picture or its panel is consumed here, so it does not reach those
    // widgets.
    if ((watched == Image1 || watched == Panel7) && event->type() == QEvent::MouseButtonRelease) {
        ClickHere_Picture();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Every key press from a filtered object goes to editorKeyPressed, whose return value
        // decides whether the key is consumed or continues to the control. All other events fall
        // through to the base class.
        return editorKeyPressed(watched, key->key());
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace tervane::app
