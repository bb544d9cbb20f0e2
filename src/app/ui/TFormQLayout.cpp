// The main window's controls: panels at their fixed positions in the 792 x 565 client area,
// each control placed inside its panel.

#include "app/ui/SpeedButtonGroup.h"
#include "app/ui/TFormQ.h"
#include "app/ui/WindowHelpers.h"
#include "app/ui/WindowColours.h"
#include "app/ui/WindowState.h"
#include "device/DeviceCatalogue.h"
#include "settings/EditorRules.h"
#include "settings/EditorTexts.h"
#include "settings/ui/EditorComboBox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

namespace tervane::app {
namespace {

// Creates a child widget owned by its parent, since Qt deletes children with the parent. It sets
// the objectName from the Latin-1 name and places the widget at an absolute position in the
// parent's coordinates, with no layout manager involved.
template <typename T>
T* make(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(left, top, width, height);
    return w;
}

// A raised panel frame filled with a colour given as a BGR value, which setColor applies.
QFrame* panel(QWidget* parent, const char* name, int left, int top, int width, int height, std::uint32_t bgr) {
    auto* p = make<QFrame>(parent, name, left, top, width, height);
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Raised);
    setColor(p, bgr);
    return p;
}

// A panel that shows a caption, centred, like a designer panel with a Caption.
QLabel* captionPanel(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                     int height, std::uint32_t bgr) {
    // QLabel derives from QFrame, so it can take the same raised panel frame while also showing
    // centred text.
    auto* p = make<QLabel>(parent, name, left, top, width, height);
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Raised);
    p->setAlignment(Qt::AlignCenter);
    p->setText(caption);
    setColor(p, bgr);
    return p;
}

// A fixed 14 x 14 sunken square used as an indicator lamp; callers change its colour to switch it
// on or off.
QFrame* led(QWidget* parent, const char* name, int left, int top, std::uint32_t bgr) {
    auto* p = make<QFrame>(parent, name, left, top, 14, 14);
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Sunken);
    setColor(p, bgr);
    return p;
}

// Plain caption label with a default height of 16 px; multi-line captions pass a larger height and
// turn on word wrap.
QLabel* label(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
              int height = 16) {
    auto* l = make<QLabel>(parent, name, left, top, width, height);
    l->setText(caption);
    return l;
}

// Checkable, so a button stays down like a toggle. The two Store buttons turn this off after
// creation to act as plain push buttons.
QToolButton* speedButton(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                         int height = 20) {
    auto* b = make<QToolButton>(parent, name, left, top, width, height);
    b->setText(caption);
    b->setCheckable(true);
    return b;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                    int height = 24) {
    auto* b = make<QPushButton>(parent, name, left, top, width, height);
    b->setText(caption);
    return b;
}

// Creates an EditorComboBox so the onDropDown hook is available. Callers later static_cast the
// returned pointer back to that type, which is valid only for combos made here. The height is
// fixed at 21 px, and up to 16 items show in the list.
QComboBox* combo(QWidget* parent, const char* name, int left, int top, int width) {
    auto* c = make<settings::EditorComboBox>(parent, name, left, top, width, 21);
    c->setMaxVisibleItems(16);
    setColor(c, colour::kField);
    return c;
}

// Appends to whatever the combo already holds and does not clear it first.
void fillItems(QComboBox* c, const std::vector<std::string>& items) {
    for (const std::string& item : items) c->addItem(qs(item));
}

// Draws the 786 x 558 start picture, the same size as Image1 after FormQ_OnCreate resizes it. A
// horizontal gradient band runs from y 180 to 370, and the three text lines are centred across the
// full width at y 200, 262 and 320.
QPixmap startPicture() {
    QPixmap picture(786, 558);
    picture.fill(colorFromBgr(colour::kRfPanel));
    QPainter p(&picture);
    QLinearGradient band(0, 0, 786, 0);
    band.setColorAt(0, colorFromBgr(colour::kAsiPanel));
    band.setColorAt(1, colorFromBgr(colour::kPanel));
    p.fillRect(0, 180, 786, 190, band);
    p.setPen(colorFromBgr(colour::kPictureText));
    QFont title("DejaVu Sans", 30, QFont::Bold);
    p.setFont(title);
    p.drawText(QRect(0, 200, 786, 60), Qt::AlignCenter, QStringLiteral("Kestrune  QS-310"));
    p.setFont(QFont("DejaVu Sans", 13));
    p.drawText(QRect(0, 262, 786, 30), Qt::AlignCenter, QStringLiteral("DVB-C QAM Modulator Control  -  V 1.03"));
    p.setFont(QFont("DejaVu Sans", 11, QFont::Bold));
    p.drawText(QRect(0, 320, 786, 30), Qt::AlignCenter, QStringLiteral("Click here to start"));
    return picture;
}

} // namespace

// Builds the whole control tree. The font and palette are set on the window before any child
// exists, so every child inherits them. Panels come first, then menus, then timers;
// connectHandlers runs later and needs all of them.
void TFormQ::createControls() {
    auto* client = new QWidget(this);
    client->setObjectName("ClientArea");
    // The client area has a fixed size, because every control below is placed by absolute
    // coordinates.
    client->setFixedSize(792, 565);
    setCentralWidget(client);
    // The condensed face keeps the longest texts the program writes inside their controls.
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPixelSize(11);
    setFont(font);
    // Disabled buttons (modules and inputs of a single device) stay readable on the panels.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x70, 0x70, 0x70));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x70, 0x70, 0x70));
    setPalette(palette);

    createPanelTransportStream();
    createPanelModulator();
    createPanelRfConverter();
    createPanelMonitor();
    createPanelConnection();
    createStatusAndPicture();
    createMenus();
    createTimers();
}

// Builds the left column: comment editor, TS processor switches, sample readout and input
// selector, with their button groups.
void TFormQ::createPanelTransportStream() {
    QWidget* client = centralWidget();
    Panel1 = panel(client, "Panel1", 0, 0, 198, 425, colour::kAsiPanel);
    Label44 = label(Panel1, "Label44", "Channel Name / Comment", 8, 6, 180);
    Edit1 = make<QLineEdit>(Panel1, "Edit1", 8, 22, 182, 21);
    Edit1->setMaxLength(100);
    setColor(Edit1, colour::kField);

    GroupBox4 = make<QGroupBox>(Panel1, "GroupBox4", 4, 50, 190, 161);
    GroupBox4->setTitle("TS Processor");
    Label28 = label(GroupBox4, "Label28", "Null Packet Inserter", 8, 16, 176);
    SpeedButton10 = speedButton(GroupBox4, "SpeedButton10", "Switched On", 8, 32, 86);
    SpeedButton11 = speedButton(GroupBox4, "SpeedButton11", "Switched Off", 96, 32, 86);
    Label34 = label(GroupBox4, "Label34", "Null Packet Remover", 8, 56, 176);
    SpeedButton8 = speedButton(GroupBox4, "SpeedButton8", "Switched On", 8, 72, 86);
    SpeedButton9 = speedButton(GroupBox4, "SpeedButton9", "Switched Off", 96, 72, 86);
    Label26 = label(GroupBox4, "Label26", "TS Input", 8, 96, 176);
    Label27 = label(GroupBox4, "Label27", "Null Packet Inserter", 8, 112, 176);
    Edit2 = make<QLineEdit>(GroupBox4, "Edit2", 8, 132, 174, 21);
    setColor(Edit2, colour::kField);
    // Edit3 sits on exactly the same rectangle as Edit2 and starts hidden, so the two editors take
    // turns in one place.
    Edit3 = make<QLineEdit>(GroupBox4, "Edit3", 8, 132, 174, 21);
    setColor(Edit3, colour::kField);
    Edit3->hide();
    Label35 = label(GroupBox4, "Label35", "PCR Corrector", 8, 160, 176);
    SpeedButton24 = speedButton(GroupBox4, "SpeedButton24", "Switched On", 8, 176, 86);
    SpeedButton23 = speedButton(GroupBox4, "SpeedButton23", "Switched Off", 96, 176, 86);
    Label29 = label(GroupBox4, "Label29", QString(), 8, 204, 176, 64);
    Label29->setWordWrap(true);
    // The PCR corrector buttons and the IP input note start hidden inside the group box.
    SpeedButton23->hide();
    SpeedButton24->hide();
    Label29->hide();

    Label17 = label(Panel1, "Label17", "TS Sample Parameters", 8, 218, 150);
    Panel8 = led(Panel1, "Panel8", 174, 219, colour::kLedOff);
    Label22 = label(Panel1, "Label22", "Sample Date:", 6, 236, 188);
    Label19 = label(Panel1, "Label19", "Packet Format", 6, 254, 188);
    Label20 = label(Panel1, "Label20", "Data Rate", 6, 272, 188);
    Label18 = label(Panel1, "Label18", "Data Rate", 6, 290, 188);
    Label24 = label(Panel1, "Label24", "Sampling time about 1 sec", 6, 308, 188);
    // The sample lines carry a tab and the system's date and time: one pixel smaller keeps
    // "Sample Date: <tab>28.12.2026 23:59:59" on its line.
    QFont sampleFont = font();
    sampleFont.setPixelSize(10);
    for (QLabel* l : {Label22, Label19, Label20, Label18, Label24}) l->setFont(sampleFont);

    Label42 = label(Panel1, "Label42", "Input Selector", 8, 334, 180);
    SpeedButton13 = speedButton(Panel1, "SpeedButton13", "Input  1", 8, 352, 44);
    SpeedButton14 = speedButton(Panel1, "SpeedButton14", "Input  2", 54, 352, 44);
    SpeedButton15 = speedButton(Panel1, "SpeedButton15", "Input  3", 100, 352, 44);
    SpeedButton16 = speedButton(Panel1, "SpeedButton16", "Input  4", 146, 352, 44);
    SpeedButton17 = speedButton(Panel1, "SpeedButton17", "Store", 8, 378, 182);
    // The input selector's Store is a one-off action rather than a toggle. It and the four input
    // buttons start disabled.
    SpeedButton17->setCheckable(false);
    for (QToolButton* b : {SpeedButton13, SpeedButton14, SpeedButton15, SpeedButton16, SpeedButton17}) {
        b->setEnabled(false);
    }

    // The groups are owned by the window. The input group is the only one here that calls
    // setAllowAllUp(true).
    inserterGroup = new SpeedButtonGroup(this);
    inserterGroup->add(SpeedButton10);
    inserterGroup->add(SpeedButton11);
    removerGroup = new SpeedButtonGroup(this);
    removerGroup->add(SpeedButton8);
    removerGroup->add(SpeedButton9);
    pcrGroup = new SpeedButtonGroup(this);
    pcrGroup->add(SpeedButton23);
    pcrGroup->add(SpeedButton24);
    inputGroup = new SpeedButtonGroup(this);
    for (QToolButton* b : {SpeedButton13, SpeedButton14, SpeedButton15, SpeedButton16}) inputGroup->add(b);
    inputGroup->setAllowAllUp(true);
}

// Builds the modulator parameter column. Eight caption and combo pairs are stacked 43 px apart:
// for i = 0, the caption is at y 6 and the combo at 23; for i = 7, they are at 307 and 324, so the
// last combo ends at 345, inside the 353-high panel.
void TFormQ::createPanelModulator() {
    QWidget* client = centralWidget();
    Panel3 = panel(client, "Panel3", 198, 0, 198, 353, colour::kPanel);
    const char* captions[] = {"Constellation", "Roll-off", "Symbol Rate",  "IF Frequency",
                              "Spectrum",      "FEC Mode", "Interleaving", "Deburst FIFO"};
    const char* names[] = {"ComboBox2", "ComboBox3", "ComboBox4", "ComboBox5",
                           "ComboBox6", "ComboBox7", "ComboBox8", "ComboBox9"};
    QComboBox** combos[] = {&ComboBox2, &ComboBox3, &ComboBox4, &ComboBox5,
                            &ComboBox6, &ComboBox7, &ComboBox8, &ComboBox9};
    for (int i = 0; i < 8; ++i) {
        const int top = 6 + i * 43;
        // Captions are named ParameterCaption1 to ParameterCaption8, one-based, unlike the loop
        // index.
        parameterCaptions[static_cast<std::size_t>(i)] =
            label(Panel3, QString("ParameterCaption%1").arg(i + 1).toLatin1().constData(), captions[i], 8, top, 180);
        *combos[i] = combo(Panel3, names[i], 8, top + 17, 182);
    }
    fillItems(ComboBox2, settings::constellationItems());
    fillItems(ComboBox3, settings::rollOffItems());
    fillItems(ComboBox6, settings::spectrumItems());
    fillItems(ComboBox7, settings::fecItems());
    fillItems(ComboBox8, settings::interleavingItems());
    fillItems(ComboBox9, settings::deburstItems());
    // The symbol-rate and IF lists get starting contents here from the editor rules, using
    // argument 0 and the default IF frequency respectively.
    fillItems(ComboBox4, settings::symbolRateItems(0));
    fillItems(ComboBox5, settings::ifItems(settings::kDefaultIfFrequencyKHz, false));
    // Of the parameter combos, only symbol rate and IF get the drop-down hook. The cast is valid
    // because combo() created them.
    for (QComboBox* c : {ComboBox4, ComboBox5}) {
        static_cast<settings::EditorComboBox*>(c)->onDropDown = [this, c] { comboDroppedDown(c); };
    }

    Panel6 = panel(client, "Panel6", 198, 352, 198, 73, colour::kPanel);
    Button2 = button(Panel6, "Button2", "Get Sample and Analyze TS", 8, 8, 182);
    Button3 = button(Panel6, "Button3", "Compute Estimated Symbol Rate", 8, 40, 182);
}

// Builds the RF converter column: frequency, level code and gauge, output and unit toggles,
// temperature, lock state, demo type selector, and two hidden buttons.
void TFormQ::createPanelRfConverter() {
    QWidget* client = centralWidget();
    Panel10 = panel(client, "Panel10", 396, 0, 198, 425, colour::kRfPanel);
    Label31 = label(Panel10, "Label31", "RF Frequency", 8, 6, 120);
    ComboBox1 = combo(Panel10, "ComboBox1", 8, 23, 182);
    setColor(ComboBox1, colour::kField);
    // The hook captures only this and reads ComboBox1 when a drop-down happens, which is after the
    // assignment on the line above.
    static_cast<settings::EditorComboBox*>(ComboBox1)->onDropDown = [this] { comboDroppedDown(ComboBox1); };
    CheckBox2 = make<QCheckBox>(Panel10, "CheckBox2", 8, 48, 182, 18);
    CheckBox2->setText("Use Channel Table");
    CheckBox2->hide();
    Panel11 = captionPanel(Panel10, "Panel11", "Selected Memory:   M1", 8, 70, 182, 20, colour::kPanel);

    // The level line gets the whole width ("RF Level: 124.5 dBuV   (Code: 249)"); the code
    // up-down sits beside the gauge below it.
    Label30 = label(Panel10, "Label30", "RF Level Code:", 8, 98, 182);
    UpDown2 = make<QSpinBox>(Panel10, "UpDown2", 146, 117, 44, 20);
    // The level code accepts 40 to 255 and starts at its minimum, 40. Gauge1 below spans 0 to 255.
    UpDown2->setRange(40, 255);
    UpDown2->setValue(40);
    UpDown2->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    Gauge1 = make<QProgressBar>(Panel10, "Gauge1", 8, 120, 134, 14);
    Gauge1->setRange(0, 255);
    Gauge1->setTextVisible(false);
    SpeedButton12 = speedButton(Panel10, "SpeedButton12", "On", 8, 140, 44);
    SpeedButton20 = speedButton(Panel10, "SpeedButton20", "Off", 54, 140, 44);
    SpeedButton21 = speedButton(Panel10, "SpeedButton21", "dBuV", 100, 140, 44);
    SpeedButton22 = speedButton(Panel10, "SpeedButton22", "dBm", 146, 140, 44);
    rfOutputGroup = new SpeedButtonGroup(this);
    rfOutputGroup->add(SpeedButton12);
    rfOutputGroup->add(SpeedButton20);
    // The RF output starts in the On state, and the unit toggle in dBuV.
    rfOutputGroup->setDown(SpeedButton12);
    unitGroup = new SpeedButtonGroup(this);
    unitGroup->add(SpeedButton21);
    unitGroup->add(SpeedButton22);
    unitGroup->setDown(SpeedButton21);

    Label32 = label(Panel10, "Label32", "RF Module Temperature:", 8, 168, 182);
    Gauge2 = make<QProgressBar>(Panel10, "Gauge2", 8, 186, 182, 14);
    Gauge2->setRange(0, 255);
    Gauge2->setTextVisible(false);
    Label33 = label(Panel10, "Label33", "QAM Lock:", 8, 206, 182);

    Label36 = label(Panel10, "Label36", "Select Type for demo without device", 8, 232, 182, 28);
    Label36->setWordWrap(true);
    ComboBox10 = combo(Panel10, "ComboBox10", 8, 260, 182);
    // Combo row i is catalogue entry i, each model name prefixed with two spaces, so the selected
    // index can be used as a catalogue row.
    for (const device::ModulatorType& m : device::modulatorTypes())
        ComboBox10->addItem(QStringLiteral("  ") +
                            QString::fromLatin1(m.model.data(), static_cast<int>(m.model.size())));
    // Starts with no type selected, and state().typeRow is set to kNoTypeRow to match.
    ComboBox10->setCurrentIndex(-1);
    state().typeRow = kNoTypeRow;
    Label45 = label(Panel10, "Label45", "Frequency Band:", 8, 288, 182);
    Button4 = button(Panel10, "Button4", "Calibration", 8, 330, 182);
    Button4->hide();
    // fromUtf8 is needed because this caption contains non-ASCII letters.
    Button6 = button(Panel10, "Button6", QString::fromUtf8("Csatorna táblázat QAM_ch.ini iró"), 8, 362, 182);
    Button6->hide();
}

// Builds the right column: help memo, service-information memo, mode toggles, module selector and
// the monitoring group.
void TFormQ::createPanelMonitor() {
    QWidget* client = centralWidget();
    Panel14 = panel(client, "Panel14", 594, 0, 196, 535, colour::kPanel);
    Memo1 = make<QPlainTextEdit>(Panel14, "Memo1", 6, 6, 184, 250);
    Memo1->setReadOnly(true);
    memoNoScrollBars(Memo1);
    // The help texts are written for a narrow memo: a condensed face keeps each on its line.
    QFont memoFont(QStringLiteral("DejaVu Sans Condensed"));
    memoFont.setPixelSize(10);
    Memo1->setFont(memoFont);
    // No wrapping, so each report line stays on one row; lines too long for the memo are cut off
    // at its edge.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab stops every 48 px, as narrow as the memo's columns were laid out for, so that the
    // second column of every report line stays inside the memo.
    Memo1->setTabStopDistance(48);
    Memo1->document()->setDocumentMargin(2);
    // Memo2 has the same rectangle as Memo1 and starts hidden, so the two memos take turns in one
    // place.
    Memo2 = make<QPlainTextEdit>(Panel14, "Memo2", 6, 6, 184, 250);
    Memo2->setReadOnly(true);
    Memo2->hide();
    ViewSinfoButton = button(Panel14, "ViewSinfoButton", "View Service Information", 6, 258, 184, 20);
    ViewSinfoButton->hide();

    Panel5 = captionPanel(Panel14, "Panel5", QString(), 6, 281, 184, 20, colour::kLedOff);
    Label5 = label(Panel5, "Label5", "Reading Mode", 6, 2, 170);
    // Label6 is not kept in a member and can be reached only by its objectName.
    auto* modeCaption = label(Panel14, "Label6", "Monitor - Programmer", 6, 303, 184, 14);
    Q_UNUSED(modeCaption);
    SpeedButton1 = speedButton(Panel14, "SpeedButton1", "Read Only", 6, 318, 90, 22);
    SpeedButton2 = speedButton(Panel14, "SpeedButton2", "Programming", 100, 318, 90, 22);
    modeGroup = new SpeedButtonGroup(this);
    modeGroup->add(SpeedButton1);
    modeGroup->add(SpeedButton2);
    // The mode group starts with Read Only down.
    modeGroup->setDown(SpeedButton1);
    SpeedButton3 = speedButton(Panel14, "SpeedButton3", "Store", 6, 344, 184, 22);
    SpeedButton3->setCheckable(false);
    SpeedButton3->hide();

    Panel15 = captionPanel(Panel14, "Panel15", "Type of QAM Modulator:  Single", 6, 370, 184, 20, colour::kPanel);
    SpeedButton4 = speedButton(Panel14, "SpeedButton4", "QAM 1", 6, 394, 44);
    SpeedButton5 = speedButton(Panel14, "SpeedButton5", "QAM 2", 52, 394, 44);
    SpeedButton6 = speedButton(Panel14, "SpeedButton6", "QAM 3", 98, 394, 44);
    SpeedButton7 = speedButton(Panel14, "SpeedButton7", "QAM 4", 144, 394, 46);
    moduleGroup = new SpeedButtonGroup(this);
    // All four module buttons start disabled, with QAM 1 down.
    for (QToolButton* b : {SpeedButton4, SpeedButton5, SpeedButton6, SpeedButton7}) {
        moduleGroup->add(b);
        b->setEnabled(false);
    }
    moduleGroup->setDown(SpeedButton4);

    GroupBox1 = make<QGroupBox>(Panel14, "GroupBox1", 6, 420, 184, 108);
    GroupBox1->setTitle("Device Monitoring / Programming");
    Panel24 = led(GroupBox1, "Panel24", 162, 20, colour::kLedOff);
    RadioButton2 = make<QRadioButton>(GroupBox1, "RadioButton2", 8, 20, 150, 18);
    RadioButton2->setText("Single");
    // Single reading is the default; repetition is the other radio button in the same group box.
    RadioButton2->setChecked(true);
    RadioButton1 = make<QRadioButton>(GroupBox1, "RadioButton1", 8, 40, 170, 18);
    RadioButton1->setText("Repetition Time 2 sec");
    Button10 = button(GroupBox1, "Button10", "Read from Device", 8, 70, 168, 26);
}

// Builds the bottom strip: device identity, connection settings and general control buttons.
void TFormQ::createPanelConnection() {
    QWidget* client = centralWidget();
    Panel23 = panel(client, "Panel23", 0, 426, 594, 109, colour::kPanel);
    GroupBox2 = make<QGroupBox>(Panel23, "GroupBox2", 4, 2, 400, 103);
    GroupBox2->setTitle("QV-Net Connection");
    Label38 = label(GroupBox2, "Label38", "Name:", 8, 18, 230);
    Label39 = label(GroupBox2, "Label39", "Type:", 8, 36, 230);
    Label40 = label(GroupBox2, "Label40", "Serial Number:", 8, 54, 230);
    Label43 = label(GroupBox2, "Label43", "QV-Net Controller:", 8, 72, 200);
    Panel25 = led(GroupBox2, "Panel25", 214, 73, colour::kLedOff);
    CheckBox1 = make<QCheckBox>(GroupBox2, "CheckBox1", 244, 18, 70, 18);
    CheckBox1->setText("QV-Net");
    CheckBox1->setChecked(true);
    Edit5 = make<QLineEdit>(GroupBox2, "Edit5", 244, 38, 100, 21);
    // The user address prefix is preset and hidden. The octet spin box beside it ranges over 0 to
    // 255 and starts at 101.
    Edit5->setText("192.168.1.");
    Edit5->hide();
    UpDown1 = make<QSpinBox>(GroupBox2, "UpDown1", 346, 38, 48, 21);
    UpDown1->setRange(0, 255);
    UpDown1->setValue(101);
    Label37 = label(GroupBox2, "Label37", "IP Address:", 244, 66, 152);

    GroupBox3 = make<QGroupBox>(Panel23, "GroupBox3", 408, 2, 182, 103);
    GroupBox3->setTitle("General Controls");
    Button9 = button(GroupBox3, "Button9", "Query", 8, 18, 80);
    Button11 = button(GroupBox3, "Button11", "Reset", 94, 18, 80);
    Button5 = button(GroupBox3, "Button5", "Do not send TS", 8, 50, 166);
}

// Panel2 is the status line across the full width. Panel7 is created at y 568, outside the
// 565-high client area, so the start picture stays unseen until FormQ_OnCreate moves it to 0,0 and
// enlarges it and Image1.
void TFormQ::createStatusAndPicture() {
    QWidget* client = centralWidget();
    Panel2 = panel(client, "Panel2", 0, 536, 790, 26, colour::kStatusPanel);
    Label41 = label(Panel2, "Label41", "Comment:", 8, 5, 774);

    Panel7 = make<QFrame>(client, "Panel7", 0, 568, 790, 25);
    Image1 = make<QLabel>(Panel7, "Image1", 2, 2, 786, 20);
    Image1->setPixmap(startPicture());
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setCursor(Qt::PointingHandCursor);
}

// Creates the five timers from one table, setting only their names, intervals and single-shot
// mode; none is started here. For example, Timer2 repeats every 1000 ms, while Timer1 and Timer4
// each fire once, 300 ms after being started.
void TFormQ::createTimers() {
    const struct {
        QTimer** timer;
        const char* name;
        int intervalMs;
        bool singleShot;
    } timers[] = {{&Timer1, "Timer1", 300, true},
                  {&Timer2, "Timer2", 1000, false},
                  {&Timer3, "Timer3", 1000, true},
                  {&Timer4, "Timer4", 300, true},
                  {&Timer5, "Timer5", 400, true}};
    for (const auto& t : timers) {
        *t.timer = new QTimer(this);
        (*t.timer)->setObjectName(t.name);
        (*t.timer)->setInterval(t.intervalMs);
        // Each handler disables its own timer first; single-shot also guards a handler that
        // returns early, so none fires twice by accident.
        (*t.timer)->setSingleShot(t.singleShot);
    }
}

} // namespace tervane::app
