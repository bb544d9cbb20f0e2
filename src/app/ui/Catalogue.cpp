// The device type chosen by a status reply or by hand, and the window's adaptation to it:
// single or quad layout, module buttons, and the IP-input layout.
#include "app/ui/SpeedButtonGroup.h"
#include "app/ui/TFormQ.h"
#include "app/ui/WindowHelpers.h"
#include "app/ui/WindowState.h"
#include "device/DeviceCatalogue.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace tervane::app {
namespace {

// Background of the Panel15 type caption for single rows; kQuadCaptionColour is used for quad
// rows.
constexpr std::uint32_t kSingleCaptionColour = 0xB5CCCB;
constexpr std::uint32_t kQuadCaptionColour = 0x97C4CA;
// Panel1 background for ASI-input types; kIpPanelColour is used for IP-input types.
constexpr std::uint32_t kAsiPanelColour = 0x96B0B4;
constexpr std::uint32_t kIpPanelColour = 0xBAB4A7;
// Vertical position that Edit3 is moved to whenever it is shown in place of Edit2.
constexpr int kEdit3Top = 132;
// GroupBox4 height in the IP layout; the ASI layout shrinks the box to kAsiGroupHeight.
constexpr int kIpGroupHeight = 329;
constexpr int kAsiGroupHeight = 161;

// The catalogue strings are string_views and need not be null-terminated, so the length is passed
// explicitly.
QString text(std::string_view s) { return QString::fromLatin1(s.data(), static_cast<int>(s.size())); }

// The input line of the selected-type report.
QString inputLine(int row) {
    const bool quad = device::isQuadRow(row);
    const bool ip = device::hasIpInputs(row);
    // A quad row without IP inputs yields " Type of Inputs ", a tab, then ASI; a single row with
    // IP inputs yields " Type of Input ", a tab, then IP.
    return QString(quad ? " Type of Inputs " : " Type of Input ") + "\t" + (ip ? "IP" : "ASI");
}

// Only the vertical position changes; the horizontal one is kept.
void moveEdit3(TFormQ& f) { f.Edit3->move(f.Edit3->x(), kEdit3Top); }

} // namespace

QString TFormQ::describeType(int typeCode) {
    // The band label is updated right away, while the returned description is left for the caller
    // to show.
    Label45->setText(qs(device::bandTextForCode(typeCode)));
    // The row is taken from the code's last digit (315 gives 5), and ipInputLayout reads it later.
    state().typeRow = typeCode % 10;
    return qs(device::describeTypeCode(typeCode));
}

void TFormQ::selectTypeRow(int row) {
    // Every View type item is cleared first, so only an item matching the new caption ends up
    // checked; an unknown row leaves them all unchecked.
    for (QAction* a : viewTypeItems)
        if (a) a->setChecked(false);
    // The PCR corrector item stays disabled unless the chosen type has a PCR variant and that
    // variant is active.
    PCRCorrector1->setEnabled(false);
    if (const device::ModulatorType* type = device::modulatorByRow(row)) {
        ComboBox10->setCurrentIndex(row);
        state().typeRow = row;
        // QV-318 and QV-319 have no View item: only the combo shows them.
        const bool withPcr = state().pcrVariant && !type->viewItemWithPcr.empty();
        const std::string_view caption = withPcr ? type->viewItemWithPcr : type->viewItem;
        for (QAction* a : viewTypeItems)
            if (a && !caption.empty() && a->text() == text(caption)) a->setChecked(true);
        if (withPcr) PCRCorrector1->setEnabled(true);
    }
    // Runs even for an out-of-range row, so the report and the layout still refresh to the
    // unknown-type state.
    TipusDemo_OnClick();
}

void TFormQ::viewTypeItemClicked(int row, bool withPcrCorrector) {
    // The flag is stored before selectTypeRow, so both the caption choice and the later
    // ipInputLayout see it.
    state().pcrVariant = withPcrCorrector;
    selectTypeRow(row);
}

void TFormQ::TipusDemo_OnClick() {
    // The combo is the source of the row here and overrides any row set earlier by describeType.
    const int row = ComboBox10->currentIndex();
    state().typeRow = row;
    CheckRfBand();

    if (device::modulatorByRow(row)) {
        const bool quad = device::isQuadRow(row);
        // Caption and colour change only for a catalogue row; an unknown row keeps the previous
        // ones.
        Panel15->setText(quad ? "Type of QAM Modulator:  Quad" : "Type of QAM Modulator:  Single");
        setColor(Panel15, quad ? kQuadCaptionColour : kSingleCaptionColour);
    }

    // Must come before the report lines below: Qbe_valto clears Memo1 and writes the selector
    // header, which would otherwise wipe them.
    Qbe_valto();

    memoAdd(Memo1, " ");
    if (const device::ModulatorType* type = device::modulatorByRow(row)) {
        Label45->setText(text(type->band));
        memoAdd(Memo1, " Selected type \t" + text(type->model));
        memoAdd(Memo1, inputLine(row));
    } else {
        Label45->setText(text(device::kPlainBandText));
        memoAdd(Memo1, " Selected type \tunknown");
    }
    memoAddLines(Memo1, {" ", " You can use this type to write the", " parameters into the Memory !"});
}

void TFormQ::Qbe_valto() {
    // Any type change cancels a pending calibration and restores the button caption.
    state().calibrationPending = false;
    Button4->setText("Calibration");

    memoNoScrollBars(Memo1);
    memoClear(Memo1);
    memoAddLines(Memo1, {" Modulator Type Selector", " *************************************", " "});

    QToolButton* const modules[] = {SpeedButton4, SpeedButton5, SpeedButton6, SpeedButton7};
    QToolButton* const inputs[] = {SpeedButton13, SpeedButton14, SpeedButton15, SpeedButton16, SpeedButton17};
    // A single row forces module 1 and disables the module and input buttons; a quad row enables
    // them.
    if (!device::isQuadRow(ComboBox10->currentIndex())) {
        for (QToolButton* b : modules) b->setEnabled(false);
        moduleGroup->setDown(SpeedButton4);
        memoAdd(Memo1, " Selected version\t  Single");
        state().currentModule = 1;
        state().quadSelected = false;
        for (QToolButton* b : inputs) b->setEnabled(false);
    } else {
        // A store saved with the single layout hides QAM 2..4; a quad type needs them.
        for (QToolButton* b : modules) {
            b->setEnabled(true);
            b->show();
        }
        // The remembered module is pressed again only on a change from single to quad, so repeated
        // quad selections keep the user's current choice.
        if (!state().quadSelected) {
            const int remembered = state().rememberedQuadModule;
            // Values outside 1..4 are ignored and leave the buttons as they are.
            if (remembered >= 1 && remembered <= 4) moduleGroup->setDown(modules[remembered - 1]);
        }
        memoAdd(Memo1, " Selected version\t  Quad");
        state().currentModule = 1;
        // The last checked button among QAM 2..4 wins; when none is checked, the module stays 1.
        for (int m = 2; m <= 4; ++m)
            if (modules[m - 1]->isChecked()) state().currentModule = m;
        memoAdd(Memo1, " Selected modulator\t  QAM " + QString::number(state().currentModule));
        // Remembered so that a later return from single to quad can restore this module.
        state().rememberedQuadModule = state().currentModule;
        state().quadSelected = true;
        for (QToolButton* b : inputs) b->setEnabled(true);
    }

    // Runs after the module state is settled; it reads the stored typeRow, not the combo.
    ipInputLayout();
    // The memory view is refreshed only while SpeedButton2 is checked.
    if (SpeedButton2->isChecked()) showMemory();
}

void TFormQ::ipInputLayout() {
    // Decided from the stored typeRow, so the caller must set it first.
    const bool ip = device::hasIpInputs(state().typeRow);
    QWidget* const sampleLabels[] = {Label17, Label18, Label19, Label20, Label22, Label24, Panel8};
    QWidget* const asiControls[] = {Label42,       SpeedButton13, SpeedButton14, SpeedButton15,
                                    SpeedButton16, SpeedButton17, Button2,       Button3};
    QWidget* const ipControls[] = {SpeedButton23, SpeedButton24, Label29, Label35};

    // An IP type always shows Edit3 at kEdit3Top and hides Edit2, whatever pcrVariant says.
    if (ip) {
        Edit2->hide();
        moveEdit3(*this);
        Edit3->show();
        GroupBox4->resize(GroupBox4->width(), kIpGroupHeight);
        setColor(Panel1, kIpPanelColour);
        Label29->setText("Configuration of the IP Inputs:\nFor configuring the IP Inputs use\nthe QS-890 Gigabit "
                         "Ethernet\nController software");
    } else {
        // An ASI type shows Edit3 only for the PCR variant and shows Edit2 otherwise.
        if (state().pcrVariant) {
            moveEdit3(*this);
            Edit3->show();
            Edit2->hide();
        } else {
            Edit2->show();
            Edit3->hide();
        }
        GroupBox4->resize(GroupBox4->width(), kAsiGroupHeight);
        setColor(Panel1, kAsiPanelColour);
    }
    // The sample labels and ASI controls are visible exactly when the IP controls are hidden.
    for (QWidget* w : sampleLabels) w->setVisible(!ip);
    for (QWidget* w : asiControls) w->setVisible(!ip);
    for (QWidget* w : ipControls) w->setVisible(ip);
}

} // namespace tervane::app
