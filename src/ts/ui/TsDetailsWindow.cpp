/*
 * Builds and fills the TS Details dialog from a StreamDetails value. The constructor creates the
 * summary label, the PID, health and PCR tables, the programme tree and the bit-rate chart, and
 * lays them out in a grid. showDetails refills all of them on every call, so one window can show
 * each new sample in turn. NumberItem makes the numeric PID columns sort by value. The chart is
 * rebuilt from the busiest PIDs and swapped in for the previous one.
 */
#include "ts/ui/TsDetailsWindow.h"

#include "ts/DetailsReport.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTreeWidget>
#include <QValueAxis>
#include <QVBoxLayout>

namespace tervane::ts::ui {

namespace {

// Caps the bars in the chart; a stream with 40 PIDs still has 40 table rows but only 16 bars.
constexpr int kMaxBarsInChart = 16; // the busiest PIDs; the table lists them all
const QColor kLampGreen(0x40, 0xE0, 0x20);
const QColor kLampRed(0xFF, 0x30, 0x30);
const QColor kLampGrey(0xC8, 0xC8, 0xC8);

QString qs(const std::string& text) { return QString::fromStdString(text); }
QString hexPid(std::uint16_t pid) {
    // Pads to four hex digits, upper-cases everything, then restores the lower-case prefix: 256
    // gives "0x0100", 8191 gives "0x1FFF".
    return QStringLiteral("0x%1").arg(pid, 4, 16, QChar('0')).toUpper().replace("0X", "0x");
}

// A cell that sorts by its number, not by its text.
class NumberItem : public QTableWidgetItem {
public:
    NumberItem(double value, const QString& text) : QTableWidgetItem(text) {
        // The number is kept in UserRole apart from the shown text, so the text can carry units or
        // be empty.
        setData(Qt::UserRole, value);
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Compares the stored numbers, so 9 sorts before 10, where comparing text would put "10"
    // first.
    bool operator<(const QTableWidgetItem& other) const override {
        return data(Qt::UserRole).toDouble() < other.data(Qt::UserRole).toDouble();
    }
};
// The table takes each item that setItem places in it, so these raw allocations are not freed
// here.
QTableWidgetItem* numberItem(double value, const QString& text) { return new NumberItem(value, text); }
QTableWidgetItem* textItem(const QString& text) { return new QTableWidgetItem(text); }

// Makes a read-only table that selects whole rows, with no row header. Rows are the font height
// plus 6 pixels, and columns fit their contents while the last one stretches.
QTableWidget* makeTable(QWidget* parent, const char* name, const QStringList& headers) {
    auto* table = new QTableWidget(0, int(headers.size()), parent);
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->setWordWrap(false);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

QGroupBox* group(QWidget* parent, const QString& title, QWidget* content) {
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(content);
    return box;
}

} // namespace

TsDetailsWindow::TsDetailsWindow(QWidget* parent) : QDialog(parent) {
    // rememberLastSample and the TS Details action find this window by this object name.
    setObjectName("TsDetailsWindow");
    setWindowTitle(QStringLiteral("TS Details"));
    DetailsSummary = new QLabel(this);
    DetailsSummary->setObjectName("DetailsSummary");
    PidTable =
        makeTable(this, "PidTable",
                  {"PID", "Packets", "Share %", "Bit/s", "CC errors", "TEI", "Scrambled", "Max PCR ms", "Content"});
    PidTable->setSortingEnabled(true);
    ProgrammeTree = new QTreeWidget(this);
    ProgrammeTree->setObjectName("ProgrammeTree");
    ProgrammeTree->setHeaderLabels({"Programme / stream", "PID", "Details"});
    ProgrammeTree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    HealthTable = makeTable(this, "HealthTable", {"", "Indicator", "State", "Count", "First packet"});
    PcrTable = makeTable(this, "PcrTable", {"PID", "PCRs", "Offset ppm", "Max deviation us", "Resolution"});
    // The chart here is empty; showDetails replaces it and deletes it at the end of each fill.
    BitRateChart = new QChartView(new QChart, this);
    BitRateChart->setObjectName("BitRateChart");
    BitRateChart->setRenderHint(QPainter::Antialiasing);
    BitRateChart->setMinimumHeight(230);

    auto* grid = new QGridLayout(this);
    grid->addWidget(DetailsSummary, 0, 0, 1, 2);
    grid->addWidget(group(this, QStringLiteral("PIDs"), PidTable), 1, 0);
    grid->addWidget(group(this, QStringLiteral("Stream health (first and second priority)"), HealthTable), 1, 1);
    grid->addWidget(group(this, QStringLiteral("Bit rate per PID"), BitRateChart), 2, 0);
    grid->addWidget(group(this, QStringLiteral("Programmes and services"), ProgrammeTree), 2, 1);
    grid->addWidget(group(this, QStringLiteral("PCR accuracy against the device's 25 MHz time stamps"), PcrTable), 3, 0,
                    1, 2);
    // Keeps the PCR table about six text lines high, leaving the height to the rows above.
    PcrTable->setMaximumHeight(PcrTable->fontMetrics().height() * 6);
    // Of any extra width, column 0 gets five parts in eight and column 1 gets three. Of extra
    // height, row 1 gets three parts in five and row 2 gets two.
    grid->setColumnStretch(0, 5);
    grid->setColumnStretch(1, 3);
    grid->setRowStretch(1, 3);
    grid->setRowStretch(2, 2);
    resize(1440, 820);
}

void TsDetailsWindow::showDetails(const StreamDetails& d) {
    // For example: "The sample covers 1000.0 ms: 5000 packets of 188 bytes at 7520000 bit/s, TS
    // identifier 1."
    QString summary = QStringLiteral("The sample covers %1 ms").arg(d.coveredMs, 0, 'f', 1);
    if (d.analysed) {
        summary += QStringLiteral(": %1 packets of %2 bytes at %3 bit/s")
                       .arg(d.packets)
                       .arg(d.packetSize)
                       .arg(qint64(d.bitRate));
        summary += d.transportStreamId ? QStringLiteral(", TS identifier %1").arg(*d.transportStreamId)
                                       : QStringLiteral(", no PAT");
    } else {
        summary += QStringLiteral(": no packet format found");
    }
    DetailsSummary->setText(summary + ".");

    // With sorting on, the table may re-sort after each setItem and move rows under the loop's
    // index, so sorting is off while filling and back on afterwards.
    PidTable->setSortingEnabled(false);
    PidTable->setRowCount(int(d.pids.size()));
    for (int row = 0; row < int(d.pids.size()); ++row) {
        const PidDetails& p = d.pids[std::size_t(row)];
        PidTable->setItem(row, 0, numberItem(p.pid, QStringLiteral("%1 (%2)").arg(hexPid(p.pid)).arg(p.pid)));
        PidTable->setItem(row, 1, numberItem(p.packets, QString::number(p.packets)));
        PidTable->setItem(row, 2, numberItem(p.sharePercent, QString::number(p.sharePercent, 'f', 2)));
        PidTable->setItem(row, 3, numberItem(double(p.bitRate), QString::number(p.bitRate)));
        PidTable->setItem(row, 4, numberItem(p.continuityErrors, QString::number(p.continuityErrors)));
        PidTable->setItem(row, 5, numberItem(p.transportErrors, QString::number(p.transportErrors)));
        PidTable->setItem(row, 6, numberItem(p.scrambled, QString::number(p.scrambled)));
        // A PID without PCRs stores -1, so it shows an empty cell and sorts below every real
        // interval.
        const double interval = p.maxPcrIntervalMs.value_or(-1.0);
        PidTable->setItem(row, 7, numberItem(interval, interval >= 0 ? QString::number(interval, 'f', 1) : QString()));
        PidTable->setItem(row, 8, textItem(qs(p.description)));
    }
    PidTable->setSortingEnabled(true);

    // Not sortable: the rows keep the order of d.health.
    HealthTable->setRowCount(int(d.health.size()));
    for (int row = 0; row < int(d.health.size()); ++row) {
        const HealthIndicator& h = d.health[std::size_t(row)];
        auto* lamp = textItem(QString());
        // Ok is green, Error is red, and every other state is grey.
        lamp->setBackground(h.state == IndicatorState::Ok      ? kLampGreen
                            : h.state == IndicatorState::Error ? kLampRed
                                                               : kLampGrey);
        HealthTable->setItem(row, 0, lamp);
        HealthTable->setItem(row, 1, textItem(qs(h.id + " " + h.name)));
        HealthTable->setItem(row, 2, textItem(qs(indicatorStateText(h.state))));
        // The count and the first packet are shown only for indicators in error; other rows leave
        // them blank.
        const bool error = h.state == IndicatorState::Error;
        HealthTable->setItem(row, 3, textItem(error ? QString::number(h.count) : QString()));
        HealthTable->setItem(row, 4, textItem(error ? QString::number(h.firstPacket) : QString()));
    }
    // Set after filling, so the lamp column stays 28 pixels wide whatever its empty contents.
    HealthTable->setColumnWidth(0, 28);

    // Each programme becomes an expanded top-level row with its elementary streams as children.
    // The services follow as their own top-level rows.
    ProgrammeTree->clear();
    for (const ProgramDetails& program : d.programs) {
        auto* item = new QTreeWidgetItem(
            ProgrammeTree, {QStringLiteral("Programme %1").arg(program.programNumber), hexPid(program.pmtPid),
                            program.pmtFound ? QStringLiteral("PMT, PCR on %1").arg(hexPid(program.pcrPid))
                                             : QStringLiteral("PMT not found")});
        for (const ElementaryStream& es : program.streams)
            new QTreeWidgetItem(item, {qs(streamTypeName(es.streamType)), hexPid(es.pid),
                                       QStringLiteral("stream type 0x%1").arg(es.streamType, 2, 16, QChar('0'))});
        item->setExpanded(true);
    }
    for (const ServiceEntry& s : d.services)
        new QTreeWidgetItem(ProgrammeTree,
                            {QStringLiteral("Service %1").arg(s.serviceId), QString(),
                             QStringLiteral("\"%1\" from \"%2\"").arg(qs(s.serviceName), qs(s.providerName))});
    // Without this row, a sample without PAT or services would show an empty tree.
    if (d.programs.empty() && d.services.empty())
        new QTreeWidgetItem(ProgrammeTree, {QStringLiteral("No programme found in this sample")});

    PcrTable->setRowCount(int(d.pcr.size()));
    for (int row = 0; row < int(d.pcr.size()); ++row) {
        const PcrAccuracy& p = d.pcr[std::size_t(row)];
        PcrTable->setItem(row, 0, textItem(hexPid(p.pid)));
        PcrTable->setItem(row, 1, textItem(QString::number(p.pcrCount)));
        // %+ always prints the sign, e.g. "+1.25" or "-0.40". Without enough PCRs the offset reads
        // "not determinable" and the deviation stays blank.
        PcrTable->setItem(
            row, 2,
            textItem(p.determinable ? QString::asprintf("%+.2f", p.offsetPpm) : QStringLiteral("not determinable")));
        PcrTable->setItem(row, 3, textItem(p.determinable ? QString::number(p.maxDeviationUs, 'f', 2) : QString()));
        // The resolution is shown even when the offset is not determinable.
        PcrTable->setItem(row, 4,
                          textItem(QStringLiteral("%1 us, %2 ppm over %3 ms")
                                       .arg(p.resolutionUs, 0, 'f', 2)
                                       .arg(p.offsetResolutionPpm, 0, 'f', 3)
                                       .arg(p.spanMs, 0, 'f', 0)));
    }

    // The chart: the busiest PIDs, in Mbit/s.
    std::vector<PidDetails> busiest = d.pids;
    // Sorts a copy by descending bit rate, so d.pids keeps its order. Equal rates may come out in
    // any order.
    std::sort(busiest.begin(), busiest.end(),
              [](const PidDetails& a, const PidDetails& b) { return a.bitRate > b.bitRate; });
    if (busiest.size() > std::size_t(kMaxBarsInChart)) busiest.resize(std::size_t(kMaxBarsInChart));
    auto* set = new QBarSet(QStringLiteral("Mbit/s"));
    QStringList categories;
    double top = 0;
    for (const PidDetails& p : busiest) {
        *set << double(p.bitRate) / 1e6;
        categories << hexPid(p.pid);
        top = std::max(top, double(p.bitRate) / 1e6);
    }
    auto* series = new QBarSeries;
    series->append(set);
    auto* chart = new QChart;
    chart->addSeries(series);
    chart->legend()->setVisible(false);
    auto* x = new QBarCategoryAxis;
    x->append(categories);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto* y = new QValueAxis;
    // Leaves 10% above the tallest bar: a busiest PID of 5 Mbit/s gives an axis of 0 to 5.5. With
    // no PIDs, or all at zero, the axis is 0 to 1.
    y->setRange(0, top > 0 ? top * 1.1 : 1.0);
    y->setTitleText(QStringLiteral("Mbit/s"));
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    // The view takes the new chart and lets go of the old one, which is deleted only after the
    // swap; deleting it first would leave the view on a freed chart.
    QChart* old = BitRateChart->chart();
    BitRateChart->setChart(chart);
    delete old;
}

} // namespace tervane::ts::ui
