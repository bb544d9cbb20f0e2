/*
 * Adapts the main window to a chosen device type row. selectTypeRow, reached from the View menu
 * handler and from a status reply through adaptToReportedRow, sets the menu checks and ComboBox10,
 * then calls TipusDemo_OnClick. That handler reads the row back from ComboBox10, runs the RF band
 * callback and sets the single or quad caption. It then calls Qbe_valto, which resets the report,
 * sets up the module and input buttons and calls ipInputLayout, before writing the type lines. The
 * row, the PCR variant and the current and remembered quad module are kept in the shared
 * WindowState.
 */
#include "app/ui/TypeAdaptationController.h"

#include "app/ui/SpeedButtonGroup.h"
#include "app/ui/WindowColours.h"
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

namespace tervane::app::ui {
namespace {

// Edit3 keeps its x and takes this top wherever it is shown.
constexpr int kEdit3Top = 132;
constexpr int kIpGroupHeight = 329;
constexpr int kAsiGroupHeight = 161;

// Builds the string from the view's length, so the view need not be null-terminated.
QString text(std::string_view s) { return QString::fromLatin1(s.data(), static_cast<int>(s.size())); }

// The input line of the selected-type report.
QString inputLine(int row) {
    const bool quad = device::isQuadRow(row);
    const bool ip = device::hasIpInputs(row);
    // For example, a quad row with IP inputs gives " Type of Inputs \tIP".
    return QString(quad ? " Type of Inputs " : " Type of Input ") + "\t" + (ip ? "IP" : "ASI");
}

void moveEdit3(QLineEdit& edit3) { edit3.move(edit3.x(), kEdit3Top); }

} // namespace

TypeAdaptationController::TypeAdaptationController(const TypeAdaptationControls& controls, WindowState& state)
    : m_c(controls), m_state(state) {}

QString TypeAdaptationController::describeType(int typeCode) {
    m_c.Label45.setText(qs(device::bandTextForCode(typeCode)));
    // Only the last digit is kept, so code 47 parks row 7; a negative code gives a row of zero or
    // below.
    m_state.typeRow = typeCode % 10;
    return qs(device::describeTypeCode(typeCode));
}

void TypeAdaptationController::adaptToReportedRow(int row) {
    // This runs with the type row still holding its earlier value. Qbe_valto, reached through
    // selectTypeRow, calls it again once the new row is set.
    ipInputLayout();
    selectTypeRow(row);
    if (checkRfBand) checkRfBand();
}

void TypeAdaptationController::selectTypeRow(int row) {
    // Every item is unchecked first, and the PCR menu is disabled, so an unknown row leaves no
    // item checked.
    for (QAction* a : m_c.viewTypeItems)
        if (a) a->setChecked(false);
    m_c.PCRCorrector1.setEnabled(false);
    if (const device::ModulatorType* type = device::modulatorByRow(row)) {
        m_c.ComboBox10.setCurrentIndex(row);
        m_state.typeRow = row;
        // QV-318 and QV-319 have no View item: only the combo shows them.
        const bool withPcr = m_state.pcrVariant && !type->viewItemWithPcr.empty();
        const std::string_view caption = withPcr ? type->viewItemWithPcr : type->viewItem;
        for (QAction* a : m_c.viewTypeItems)
            if (a && !caption.empty() && a->text() == text(caption)) a->setChecked(true);
        if (withPcr) m_c.PCRCorrector1.setEnabled(true);
    }
    // This runs for unknown rows too. The report then describes whatever row ComboBox10 still
    // shows.
    TipusDemo_OnClick();
}

void TypeAdaptationController::viewTypeItemClicked(int row, bool withPcrCorrector) {
    // The flag is stored before the selection because selectTypeRow and ipInputLayout read it.
    m_state.pcrVariant = withPcrCorrector;
    selectTypeRow(row);
}

void TypeAdaptationController::TipusDemo_OnClick() {
    const int row = m_c.ComboBox10.currentIndex();
    m_state.typeRow = row;
    // The type row is stored before the callback so the band check sees the new row.
    if (checkRfBand) checkRfBand();

    if (device::modulatorByRow(row)) {
        showModulatorCount(&m_c.Panel15, device::isQuadRow(row));
    }

    // Qbe_valto clears the memo, so the type lines below must come after it.
    Qbe_valto();

    memoAdd(&m_c.Memo1, " ");
    if (const device::ModulatorType* type = device::modulatorByRow(row)) {
        m_c.Label45.setText(text(type->band));
        memoAdd(&m_c.Memo1, " Selected type \t" + text(type->model));
        memoAdd(&m_c.Memo1, inputLine(row));
    } else {
        m_c.Label45.setText(text(device::kPlainBandText));
        memoAdd(&m_c.Memo1, " Selected type \tunknown");
    }
    memoAddLines(&m_c.Memo1, {" ", " You can use this type to write the", " parameters into the Memory !"});
}

void TypeAdaptationController::Qbe_valto() {
    m_state.calibrationPending = false;
    m_c.Button4.setText("Calibration");

    memoNoScrollBars(&m_c.Memo1);
    memoClear(&m_c.Memo1);
    memoAddLines(&m_c.Memo1, {" Modulator Type Selector", " *************************************", " "});

    QToolButton* const modules[] = {&m_c.SpeedButton4, &m_c.SpeedButton5, &m_c.SpeedButton6, &m_c.SpeedButton7};
    QToolButton* const inputs[] = {&m_c.SpeedButton13, &m_c.SpeedButton14, &m_c.SpeedButton15, &m_c.SpeedButton16,
                                   &m_c.SpeedButton17};
    // The combo's row decides the layout, not m_state.typeRow.
    if (!device::isQuadRow(m_c.ComboBox10.currentIndex())) {
        for (QToolButton* b : modules) b->setEnabled(false);
        m_c.moduleGroup.setDown(&m_c.SpeedButton4);
        memoAdd(&m_c.Memo1, " Selected version\t  Single");
        m_state.currentModule = 1;
        m_state.quadSelected = false;
        for (QToolButton* b : inputs) b->setEnabled(false);
    } else {
        // A store saved with the single layout hides QAM 2..4; a quad type needs them.
        for (QToolButton* b : modules) {
            b->setEnabled(true);
            b->show();
        }
        // The remembered module is restored only when switching from single to quad. A
        // quad-to-quad change keeps the buttons as they are.
        if (!m_state.quadSelected) {
            const int remembered = m_state.rememberedQuadModule;
            if (remembered >= 1 && remembered <= 4) m_c.moduleGroup.setDown(modules[remembered - 1]);
        }
        memoAdd(&m_c.Memo1, " Selected version\t  Quad");
        m_state.currentModule = 1;
        // The highest checked of QAM 2 to 4 wins, and 1 is the fallback. If remembered is 3 and
        // SpeedButton6 reads as checked afterwards, currentModule becomes 3.
        for (int m = 2; m <= 4; ++m)
            if (modules[m - 1]->isChecked()) m_state.currentModule = m;
        memoAdd(&m_c.Memo1, " Selected modulator\t  QAM " + QString::number(m_state.currentModule));
        m_state.rememberedQuadModule = m_state.currentModule;
        m_state.quadSelected = true;
        for (QToolButton* b : inputs) b->setEnabled(true);
    }

    ipInputLayout();
    // The memory is shown again only while SpeedButton2 is checked and the callback is set.
    if (m_c.SpeedButton2.isChecked() && showMemory) showMemory();
}

void TypeAdaptationController::ipInputLayout() {
    const bool ip = device::hasIpInputs(m_state.typeRow);
    QWidget* const sampleLabels[] = {&m_c.Label17, &m_c.Label18, &m_c.Label19, &m_c.Label20,
                                     &m_c.Label22, &m_c.Label24, &m_c.Panel8};
    QWidget* const asiControls[] = {&m_c.Label42,       &m_c.SpeedButton13, &m_c.SpeedButton14, &m_c.SpeedButton15,
                                    &m_c.SpeedButton16, &m_c.SpeedButton17, &m_c.Button2,       &m_c.Button3};
    QWidget* const ipControls[] = {&m_c.SpeedButton23, &m_c.SpeedButton24, &m_c.Label29, &m_c.Label35};

    if (ip) {
        m_c.Edit2.hide();
        // With IP inputs, Edit3 is always the one shown. On ASI types, Edit3 is shown only for the
        // PCR variant and Edit2 otherwise.
        moveEdit3(m_c.Edit3);
        m_c.Edit3.show();
        m_c.GroupBox4.resize(m_c.GroupBox4.width(), kIpGroupHeight);
        setColor(&m_c.Panel1, colour::kIpPanel);
        // Label29 gets its text only here; the visibility loops below show it only with IP inputs.
        m_c.Label29.setText("Configuration of the IP Inputs:\nFor configuring the IP Inputs use\nthe QS-890 Gigabit "
                            "Ethernet\nController software");
    } else {
        if (m_state.pcrVariant) {
            moveEdit3(m_c.Edit3);
            m_c.Edit3.show();
            m_c.Edit2.hide();
        } else {
            m_c.Edit2.show();
            m_c.Edit3.hide();
        }
        m_c.GroupBox4.resize(m_c.GroupBox4.width(), kAsiGroupHeight);
        setColor(&m_c.Panel1, colour::kAsiPanel);
    }
    // Each list is shown for one input kind only, so the ASI and IP controls never appear
    // together.
    for (QWidget* w : sampleLabels) w->setVisible(!ip);
    for (QWidget* w : asiControls) w->setVisible(!ip);
    for (QWidget* w : ipControls) w->setVisible(ip);
}

} // namespace tervane::app::ui
