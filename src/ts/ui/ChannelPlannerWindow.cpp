/*
 * A dialog that plans a QAM channel for a transport-stream rate and writes a chosen plan row into
 * the main form. The rate and packet size are typed in or taken from the last analysed sample.
 * plan passes them, with the headroom and the remembered null share, to planChannel, keeps the
 * result in m_plan and lists its rows coloured by verdict. applyToMemory hands the selected row to
 * applyPlanRow, which sets the form's controls and stores them. Apply therefore needs a successful
 * plan and parameter storing enabled.
 */
#include "ts/ui/ChannelPlannerWindow.h"

#include "app/ui/WindowState.h"
#include "app/ui/SpeedButtonGroup.h"
#include "app/ui/TFormQ.h"
#include "app/ui/Controllers.h"
#include "app/ui/WindowColours.h"
#include "app/ui/WindowHelpers.h"
#include "config/ConfigurationImage.h"
#include "device/DeviceCatalogue.h"
#include "settings/EditorRules.h"
#include "settings/EditorTexts.h"
#include "ts/ui/ProgramReportTable.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tervane::ts::ui {

namespace {

constexpr int kColumnCount = 8;

// Unpacks a colour stored with red in the low byte and blue in bits 16-23: 0x0000FF is red and
// 0xFF0000 is blue.
QColor colourOf(std::uint32_t bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

QString text(const std::string& s) { return QString::fromStdString(s); }

// Automatic rows still show the rate the plan computed, in brackets.
QString rateCell(const PlanRow& row) {
    return row.automatic ? QStringLiteral("Auto (%1 kS/s)").arg(row.symbolRateKSps)
                         : QStringLiteral("%1 kS/s").arg(row.symbolRateKSps);
}

} // namespace

ChannelPlannerWindow::ChannelPlannerWindow(app::TFormQ& form, QWidget* parent) : QDialog(parent), m_form(form) {
    // openChannelPlanner finds an existing dialog by this object name, so reopening reuses one
    // window and keeps its inputs.
    setObjectName("ChannelPlannerWindow");
    setWindowTitle(QStringLiteral("Channel Planner"));
    auto* layout = new QVBoxLayout(this);
    auto* inputs = new QHBoxLayout;
    PlannerRate = new QLineEdit(this);
    PlannerRate->setObjectName("PlannerRate");
    PlannerRate->setPlaceholderText(QStringLiteral("bit/s"));
    PlannerPacketSize = new QComboBox(this);
    PlannerPacketSize->setObjectName("PlannerPacketSize");
    PlannerPacketSize->addItems({QStringLiteral("188"), QStringLiteral("204")});
    PlannerHeadroom = new QDoubleSpinBox(this);
    PlannerHeadroom->setObjectName("PlannerHeadroom");
    // The box takes more than the planner does, so a headroom beyond 90 % is told, not hidden.
    PlannerHeadroom->setRange(-100.0, 100.0);
    PlannerHeadroom->setDecimals(1);
    PlannerHeadroom->setValue(kDefaultHeadroomPercent);
    PlannerHeadroom->setSuffix(QStringLiteral(" %"));
    PlannerFromSample = new QPushButton(QStringLiteral("From Last Sample"), this);
    PlannerFromSample->setObjectName("PlannerFromSample");
    PlannerPlan = new QPushButton(QStringLiteral("Plan"), this);
    PlannerPlan->setObjectName("PlannerPlan");
    inputs->addWidget(new QLabel(QStringLiteral("TS Data Rate (bit/s):"), this));
    inputs->addWidget(PlannerRate, 1);
    inputs->addWidget(new QLabel(QStringLiteral("Packet Format:"), this));
    inputs->addWidget(PlannerPacketSize);
    inputs->addWidget(new QLabel(QStringLiteral("Headroom:"), this));
    inputs->addWidget(PlannerHeadroom);
    inputs->addWidget(PlannerFromSample);
    inputs->addWidget(PlannerPlan);
    layout->addLayout(inputs);

    PlannerTable = new QTableWidget(0, kColumnCount, this);
    PlannerTable->setObjectName("PlannerTable");
    PlannerTable->setHorizontalHeaderLabels(
        {QStringLiteral("QAM"), QStringLiteral("Symbol Rate"), QStringLiteral("Useful bit/s"), QStringLiteral("Use %"),
         QStringLiteral("Verdict"), QStringLiteral("NCO Hz"), QStringLiteral("Remover"), QStringLiteral("SR Word")});
    PlannerTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    PlannerTable->setSelectionMode(QAbstractItemView::SingleSelection);
    PlannerTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PlannerTable->verticalHeader()->setVisible(false);
    PlannerTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    PlannerTable->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(PlannerTable, 1);

    PlannerReason = new QLabel(this);
    PlannerReason->setObjectName("PlannerReason");
    PlannerReason->setWordWrap(true);
    PlannerMessage = new QLabel(this);
    PlannerMessage->setObjectName("PlannerMessage");
    PlannerMessage->setWordWrap(true);
    ApplyToMemory = new QPushButton(QStringLiteral("Apply to Memory"), this);
    ApplyToMemory->setObjectName("ApplyToMemory");
    // Stays disabled until plan succeeds, since before that there is no row to apply.
    ApplyToMemory->setEnabled(false);
    layout->addWidget(PlannerReason);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(PlannerMessage, 1);
    bottom->addWidget(ApplyToMemory);
    layout->addLayout(bottom);
    resize(860, 560);

    connect(PlannerPlan, &QPushButton::clicked, this, &ChannelPlannerWindow::plan);
    connect(PlannerRate, &QLineEdit::returnPressed, this, &ChannelPlannerWindow::plan);
    // Plans only when a sample was taken; otherwise takeLastSample has already shown the reason.
    connect(PlannerFromSample, &QPushButton::clicked, this, [this] {
        if (takeLastSample()) plan();
    });
    connect(ApplyToMemory, &QPushButton::clicked, this, &ChannelPlannerWindow::applyToMemory);
}

bool ChannelPlannerWindow::takeLastSample() {
    // The null share is reset first, so a failed take leaves 0. A rate typed later is planned with
    // whatever share the last take stored.
    m_nullShare = 0;
    const auto in = plannerInputFromAnalysis(programReportTable(), PlannerHeadroom->value());
    if (!in) {
        PlannerMessage->setText(QStringLiteral("No analysed sample with synchronised packets: click Get Sample and "
                                               "Analyse TS, or type the data rate."));
        return false;
    }
    PlannerRate->setText(QString::number(in->bitRate));
    // Any packet size other than 204 selects the 188 item.
    PlannerPacketSize->setCurrentIndex(in->packetSize == 204 ? 1 : 0);
    m_nullShare = in->nullSharePercent;
    return true;
}

void ChannelPlannerWindow::plan() {
    // The old plan is cleared and Apply disabled first, so a failed plan leaves nothing that could
    // be written to memory.
    m_plan.reset();
    ApplyToMemory->setEnabled(false);
    PlannerReason->clear();
    PlannerInput in;
    bool number = false;
    // Empty or non-numeric text leaves number false. planChannel is then not called, and the error
    // goes into the same message line as the planner's own errors.
    in.bitRate = PlannerRate->text().trimmed().toLongLong(&number);
    in.packetSize = PlannerPacketSize->currentIndex() == 1 ? 204 : 188;
    in.headroomPercent = PlannerHeadroom->value();
    in.nullSharePercent = m_nullShare;
    const PlanOutcome outcome = number ? planChannel(in) : PlanOutcome{std::nullopt, "type the data rate in bit/s"};
    if (!outcome.plan) {
        PlannerTable->setRowCount(0);
        PlannerMessage->setText(QStringLiteral("Cannot plan: ") + text(outcome.error) + QStringLiteral("."));
        return;
    }
    m_plan = outcome.plan;
    PlannerMessage->setText(QStringLiteral("Choose a row and click Apply to Memory."));
    PlannerReason->setText(text(m_plan->reason));
    fillTable();
    // The first row is selected so Apply has a row even without a click.
    PlannerTable->selectRow(0);
    ApplyToMemory->setEnabled(true);
}

void ChannelPlannerWindow::fillTable() {
    PlannerTable->setRowCount(static_cast<int>(m_plan->rows.size()));
    int r = 0;
    for (const PlanRow& row : m_plan->rows) {
        // The SR word is written as six uppercase hex digits. toUpper also turns the prefix into
        // "0X", which replace sets back, so 0x1adb becomes "0x001ADB".
        const QStringList cells = {
            text(constellationName(row.constellation)),
            rateCell(row),
            QString::number(row.usefulBitRate),
            QString::number(row.utilisationPercent, 'f', 1),
            text(verdictText(row.verdict)),
            row.inserterOn ? QString::number(row.ncoFrequencyHz) : QStringLiteral("-"),
            row.removerRequired ? QStringLiteral("must be on") : QStringLiteral("-"),
            QStringLiteral("0x%1").arg(row.symbolRateWord, 6, 16, QLatin1Char('0')).toUpper().replace("0X", "0x")};
        // Any verdict other than the two fitting ones gets the does-not-fit colour.
        const std::uint32_t colour = row.verdict == PlanVerdict::FitsWithHeadroom ? app::colour::kPlanWithHeadroom
                                     : row.verdict == PlanVerdict::FitsTight      ? app::colour::kPlanTight
                                                                                  : app::colour::kPlanDoesNotFit;
        for (int c = 0; c < kColumnCount; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setBackground(colourOf(colour));
            // Columns 2, 3, 5 and 7 hold numbers and are right-aligned; the verdict and remover
            // texts stay left-aligned.
            if (c >= 2 && c != 4 && c != 6) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            PlannerTable->setItem(r, c, item);
        }
        ++r;
    }
}

void ChannelPlannerWindow::applyToMemory() {
    if (!m_plan || m_plan->rows.empty()) return;
    const int selected = PlannerTable->currentRow();
    // With no current row (-1), row 0 is used, and an index past the end falls back to the last
    // row.
    const std::size_t index = selected >= 0 ? static_cast<std::size_t>(selected) : 0;
    const PlanRow& row = m_plan->rows[std::min(index, m_plan->rows.size() - 1)];
    if (row.verdict == PlanVerdict::DoesNotFit) {
        PlannerMessage->setText(QStringLiteral("This row does not carry the stream: choose another."));
        return;
    }
    // applyPlanRow returns false only when parameter storing is off, before it touches any
    // control.
    if (!applyPlanRow(m_form, row)) {
        PlannerMessage->setText(QStringLiteral("Select the Programming Mode first: only then do the editors store."));
        return;
    }
    // Module and memory are read after the store, so the message names where the row went.
    const int module = m_form.state().currentModule;
    const int memory = m_form.state().store.working().selected(module);
    PlannerMessage->setText(QStringLiteral("Written into Memory %1 of QAM %2: ").arg(memory).arg(module) +
                            text(constellationName(row.constellation)) + QStringLiteral(", ") + rateCell(row) +
                            QStringLiteral("."));
}

bool applyPlanRow(app::TFormQ& f, const PlanRow& row) {
    // Returns before any control changes, so a refused apply leaves the form as it was.
    if (!f.state().parameterStoringEnabled) return false;
    f.ComboBox2->setCurrentIndex(row.constellation);
    // The two preset rates map onto their fixed items; only a rate matching neither goes through
    // the user item.
    if (row.automatic) {
        f.ComboBox4->setCurrentIndex(settings::kSymbolRateItemAuto);
    } else if (row.symbolRateKSps == settings::kSymbolRatePresetA) {
        f.ComboBox4->setCurrentIndex(settings::kSymbolRateItemPresetA);
    } else if (row.symbolRateKSps == settings::kSymbolRatePresetB) {
        f.ComboBox4->setCurrentIndex(settings::kSymbolRateItemPresetB);
    } else {
        // The "User Def" item carries the rate that Store parameters parses from it.
        f.ComboBox4->clear();
        for (const std::string& item : settings::symbolRateItems(row.symbolRateKSps)) f.ComboBox4->addItem(text(item));
        f.ComboBox4->setCurrentIndex(settings::kSymbolRateItemUser);
    }
    if (row.inserterOn) {
        // The NCO value goes to Edit3 when the device uses its clock synthesizer and to Edit2
        // otherwise, the same choice ncoFrequencyForEstimate makes.
        const bool clock = device::usesClockSynthesizer(f.state().typeRow, f.state().pcrVariant);
        QLineEdit* box = clock ? f.Edit3 : f.Edit2;
        box->setText(QString::number(row.ncoFrequencyHz));
        // Sends Return to the editor, as a user confirming the typed value would, before the store
        // runs.
        f.editorKeyPressed(box, Qt::Key_Return);
    }
    f.inserterGroup->setDown(row.inserterOn ? f.SpeedButton10 : f.SpeedButton11);
    f.removerGroup->setDown(row.removerRequired ? f.SpeedButton8 : f.SpeedButton9);
    // Stored after every control above is set, so the store sees the whole row. showMemory then
    // redisplays the memory.
    f.Parameterek_Tarolasa();
    f.controllers().editors->showMemory();
    return true;
}

ChannelPlannerWindow* openChannelPlanner(app::TFormQ& form) {
    // Reuses a dialog found by object name among the form's children; otherwise a new one is
    // parented to the form.
    auto* window = form.findChild<ChannelPlannerWindow*>(QStringLiteral("ChannelPlannerWindow"));
    if (!window) window = new ChannelPlannerWindow(form, &form);
    // Fills from the last sample only while the rate box is empty, so a rate typed earlier
    // survives reopening.
    if (window->PlannerRate->text().isEmpty() && window->takeLastSample()) window->plan();
    window->show();
    window->raise();
    return window;
}

} // namespace tervane::ts::ui
