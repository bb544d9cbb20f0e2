/*
 * Builds the Monitor History dialog: three stacked charts (temperature, dBuV level, lock lanes
 * with alarm marks), a summary label and CSV export, all fed from the recorder's ReadingHistory.
 * The constructor creates the series and axes once. refresh rebuilds every series from the whole
 * history, gives all three charts one rounded time range, fits the value axes and then lines up
 * the plot areas. It runs when the window opens and on each readingAdded while the window is
 * visible. openMonitorHistory finds the dialog by object name under the main window, so one dialog
 * is reused. pictureMonitorHistory drives repeated reading with a stepped clock before opening it.
 */
#include "monitor/ui/MonitorHistoryWindow.h"

#include "app/ui/TFormQ.h"
#include "common/AtomicFile.h"
#include "link/ui/VerifiedProgramming.h"
#include "monitor/ReadingCsv.h"
#include "monitor/ui/MonitorHistoryRecorder.h"

#include <QAction>
#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QGraphicsLayout>
#include <QRadioButton>
#include <QScatterSeries>
#include <QThread>
#include <QTimer>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace tervane::monitor::ui {

namespace {
// openMonitorHistory finds the existing dialog by this name among the form's children.
const QString kWindowName = QStringLiteral("MonitorHistoryWindow");
const QString kTitle = QStringLiteral("Monitor History");

// Lanes of the lock chart: the lock line runs between the first two, alarms sit on their own.
constexpr double kUnlockedLane = 0;
constexpr double kLockedLane = 1;
constexpr double kTsInputErrorLane = 2;
constexpr double kNoAnswerLane = 3;
// The lane axis runs from half a lane below Unlocked to half a lane above No answer, so marks on
// the outer lanes are not clipped.
constexpr double kLaneMargin = 0.5;

// Minimum spans: a flat temperature still gets a 10 °C axis, a flat level a 6 dB one, and the time
// axis covers at least one minute.
constexpr double kMinTemperatureSpanC = 10;
constexpr double kMinLevelSpanDb = 6;
constexpr qint64 kMinTimeSpanMs = 60'000;
constexpr qint64 kSecondsLabelsUpToMs = 3'600'000; // beyond an hour the axis shows minutes
// The time axis starts with this many ticks; roundTimeRange also uses it to choose a step.
constexpr int kTimeTicks = 7;
constexpr qreal kMarkSize = 9;
constexpr int kChartMinimumHeight = 190;
const QMargins kChartMargins(4, 2, 4, 2);
constexpr int kReadingWaitLimitMs = 2000; // a read's whole wait, for the pictures' loop

// Milliseconds since the epoch, as a qreal: the x value of every point, the same unit
// QDateTimeAxis ranges use.
qreal msecsOf(std::chrono::system_clock::time_point time) {
    return static_cast<qreal>(std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count());
}

// Local wall-clock time through QDateTime, for the summary's from and to.
QString clockText(std::chrono::system_clock::time_point time) {
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(msecsOf(time))).toString(QStringLiteral("HH:mm:ss"));
}

// A new axis on each call; each chart needs its own, and the lock chart shares one among its four
// series.
QDateTimeAxis* timeAxis() {
    auto* axis = new QDateTimeAxis;
    axis->setTickCount(kTimeTicks);
    axis->setFormat(QStringLiteral("HH:mm:ss"));
    return axis;
}

// The view is parented to the dialog and owns the chart; the legend starts hidden and only the
// lock chart turns it on.
QChartView* chartView(QWidget* parent, const char* name, const QString& title) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->legend()->setVisible(false);
    chart->setMargins(kChartMargins);
    auto* view = new QChartView(chart, parent);
    view->setObjectName(QLatin1String(name));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(kChartMinimumHeight);
    return view;
}

// Puts the series on the chart with a time axis below and the given value axis on the left.
void attach(QChart* chart, QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y) {
    chart->addSeries(series);
    // The checks let several series share one axis (the lock chart's four) without adding it to
    // the chart again.
    if (!chart->axes().contains(x)) chart->addAxis(x, Qt::AlignBottom);
    if (!chart->axes().contains(y)) chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
}

QScatterSeries* marks(const QString& name, const QColor& colour, QScatterSeries::MarkerShape shape) {
    auto* s = new QScatterSeries;
    s->setName(name);
    s->setColor(colour);
    s->setBorderColor(colour.darker());
    s->setMarkerShape(shape);
    s->setMarkerSize(kMarkSize);
    return s;
}

// The data's range, widened about its middle to at least minSpan, with a little room.
std::pair<double, double> valueRange(const QList<QPointF>& points, double minSpan) {
    // With no points the axis is 0 to minSpan. Example: temperatures 41 and 43 with minSpan 10
    // have middle 42, so the range becomes 37 to 47.
    if (points.isEmpty()) return {0, minSpan};
    const auto [low, high] = std::minmax_element(points.begin(), points.end(),
                                                 [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
    double from = low->y();
    double to = high->y();
    if (to - from < minSpan) {
        const double middle = (from + to) / 2;
        from = middle - minSpan / 2;
        to = middle + minSpan / 2;
    }
    // Floor and ceil give whole-number ends; setValueRange may widen them further with nice
    // numbers.
    return {std::floor(from), std::ceil(to)};
}

// The time range widened to whole steps of a round length, so the ticks fall on round times.
struct TimeRange {
    qint64 fromMs = 0;
    qint64 toMs = 0;
    // Tick count includes both ends, so one step gives 2.
    int ticks = 2;
};

// Takes the smallest step that splits the span into fewer than kTimeTicks - 1 steps, else the 4 h
// step. Example: 100000 to 250000 ms spans 150000; 30000 is the first step with a quotient under
// 6. from rounds down to 90000, to rounds up to 270000, and ticks is 180000 / 30000 + 1 = 7.
TimeRange roundTimeRange(qint64 fromMs, qint64 toMs) {
    constexpr std::array<qint64, 16> kStepsMs = {5'000,     10'000,    15'000,     20'000,    30'000,    60'000,
                                                 120'000,   300'000,   600'000,    900'000,   1'200'000, 1'800'000,
                                                 3'600'000, 7'200'000, 10'800'000, 14'400'000};
    qint64 step = kStepsMs.back();
    for (qint64 candidate : kStepsMs) {
        if ((toMs - fromMs) / candidate < kTimeTicks - 1) {
            step = candidate;
            break;
        }
    }
    TimeRange range;
    // Integer division truncates, which rounds down for times after the epoch; the rounding is on
    // epoch milliseconds, not local clock time.
    range.fromMs = fromMs / step * step;
    range.toMs = (toMs + step - 1) / step * step;
    range.ticks = static_cast<int>((range.toMs - range.fromMs) / step) + 1;
    return range;
}

void setTimeRange(QChart* chart, const TimeRange& range) {
    for (QAbstractAxis* axis : chart->axes(Qt::Horizontal)) {
        // The cast holds because attach only ever gets timeAxis() as the horizontal axis.
        auto* time = static_cast<QDateTimeAxis*>(axis);
        // Spans over an hour drop the seconds from the labels.
        time->setFormat(range.toMs - range.fromMs > kSecondsLabelsUpToMs ? QStringLiteral("HH:mm")
                                                                         : QStringLiteral("HH:mm:ss"));
        time->setTickCount(range.ticks);
        time->setRange(QDateTime::fromMSecsSinceEpoch(range.fromMs), QDateTime::fromMSecsSinceEpoch(range.toMs));
    }
}

void setValueRange(QChart* chart, std::pair<double, double> range) {
    for (QAbstractAxis* axis : chart->axes(Qt::Vertical)) {
        // The cast needs every vertical axis to be a QValueAxis, so only the temperature and level
        // charts are passed here, never the lock chart with its category axis.
        auto* values = static_cast<QValueAxis*>(axis);
        values->setRange(range.first, range.second);
        values->applyNiceNumbers();
    }
}

// Lines the three plot areas up, so one moment stands at one x in all of them: each chart's
// left margin grows by what its value labels take less than the widest.
void alignPlotAreas(std::initializer_list<QChart*> charts) {
    // The first pass resets every margin and lays out again, so plotArea reflects only the label
    // width and no earlier padding.
    qreal widest = 0;
    for (QChart* chart : charts) {
        chart->setMargins(kChartMargins);
        chart->layout()->activate();
        widest = std::max(widest, chart->plotArea().left());
    }
    for (QChart* chart : charts) {
        QMargins margins = kChartMargins;
        // Example: plot areas starting at 38 and 30 px give the second chart 8 px more left
        // margin.
        margins.setLeft(margins.left() + static_cast<int>(std::lround(widest - chart->plotArea().left())));
        chart->setMargins(margins);
        chart->layout()->activate();
    }
}
} // namespace

// The series and axes are handed to their charts in attach, and the widgets are children of the
// dialog, so nothing here needs deleting by hand.
MonitorHistoryWindow::MonitorHistoryWindow(MonitorHistoryRecorder& recorder, QWidget* parent)
    : QDialog(parent), m_recorder(recorder) {
    setObjectName(kWindowName);
    setWindowTitle(kTitle);

    HistorySummary = new QLabel(this);
    HistorySummary->setObjectName("HistorySummary");
    HistorySummary->setWordWrap(true);

    TemperatureChart = chartView(this, "TemperatureChart", QStringLiteral("RF module temperature (\u00B0C)"));
    TemperatureSeries = new QLineSeries;
    TemperatureSeries->setName(QStringLiteral("Temperature"));
    auto* degrees = new QValueAxis;
    degrees->setLabelFormat(QStringLiteral("%.0f"));
    attach(TemperatureChart->chart(), TemperatureSeries, timeAxis(), degrees);

    LevelChart = chartView(this, "LevelChart", QStringLiteral("RF level (dBuV)"));
    LevelSeries = new QLineSeries;
    LevelSeries->setName(QStringLiteral("RF level"));
    attach(LevelChart->chart(), LevelSeries, timeAxis(), new QValueAxis);

    LockChart = chartView(this, "LockChart", QStringLiteral("QAM lock and alarms"));
    QChart* lock = LockChart->chart();
    lock->legend()->setVisible(true);
    lock->legend()->setAlignment(Qt::AlignBottom);
    // Labels sit on the lane values 0 to 3 rather than between them, and the range adds
    // kLaneMargin on both ends.
    auto* lanes = new QCategoryAxis;
    lanes->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    lanes->setStartValue(kUnlockedLane - kLaneMargin);
    lanes->append(QStringLiteral("Unlocked"), kUnlockedLane);
    lanes->append(QStringLiteral("Locked"), kLockedLane);
    lanes->append(QStringLiteral("TS input error"), kTsInputErrorLane);
    lanes->append(QStringLiteral("No answer"), kNoAnswerLane);
    lanes->setRange(kUnlockedLane - kLaneMargin, kNoAnswerLane + kLaneMargin);
    LockSeries = new QLineSeries;
    LockSeries->setName(QStringLiteral("QAM lock"));
    UnlockedMarks =
        marks(QStringLiteral("Alarm: unlocked"), QColor(0xF0, 0x80, 0x00), QScatterSeries::MarkerShapeCircle);
    TsInputErrorMarks =
        marks(QStringLiteral("Alarm: TS input error"), QColor(0x90, 0x30, 0xC0), QScatterSeries::MarkerShapeRectangle);
    NoAnswerMarks =
        marks(QStringLiteral("Alarm: no answer"), QColor(0xD0, 0x20, 0x20), QScatterSeries::MarkerShapeRectangle);
    // One time axis for the lock line and all three mark series, so they share one x scale.
    QDateTimeAxis* lockTime = timeAxis();
    attach(lock, LockSeries, lockTime, lanes);
    for (QScatterSeries* s : {UnlockedMarks, TsInputErrorMarks, NoAnswerMarks}) attach(lock, s, lockTime, lanes);

    ExportButton = new QPushButton(QStringLiteral("Export CSV..."), this);
    ExportButton->setObjectName("ExportButton");
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName("CloseButton");
    connect(ExportButton, &QPushButton::clicked, this, &MonitorHistoryWindow::exportClicked);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ExportButton);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(HistorySummary);
    layout->addWidget(TemperatureChart, 1);
    layout->addWidget(LevelChart, 1);
    layout->addWidget(LockChart, 1);
    layout->addLayout(buttons);
    resize(960, 820);

    // Hidden windows skip the redraw; openMonitorHistory refreshes on showing, so the window
    // catches up when it appears.
    connect(&m_recorder, &MonitorHistoryRecorder::readingAdded, this, [this] {
        if (isVisible()) refresh();
    });
}

void MonitorHistoryWindow::refresh() {
    const ReadingHistory& history = m_recorder.history();
    QList<QPointF> temperature, level, locked, unlockedMarks, tsErrorMarks, noAnswerMarks;
    for (const Reading& r : history.readings()) {
        const qreal t = msecsOf(r.time);
        // Alarm marks come from every reading, answered or not; values below come only from
        // answered readings.
        if (r.has(Alarm::NoAnswer)) noAnswerMarks.append({t, kNoAnswerLane});
        if (r.has(Alarm::Unlocked)) unlockedMarks.append({t, kUnlockedLane});
        if (r.has(Alarm::TsInputError)) tsErrorMarks.append({t, kTsInputErrorLane});
        if (!r.answered) continue;
        temperature.append({t, static_cast<qreal>(r.temperatureC)});
        // Readings without a dBuV level add no point, and the line joins the level points on
        // either side.
        if (r.rfLevelDbuv) level.append({t, *r.rfLevelDbuv});
        const qreal lockLane = r.qamLocked ? kLockedLane : kUnlockedLane;
        // A step: the lock holds its state until the reading that saw it change.
        if (!locked.isEmpty() && locked.last().y() != lockLane) locked.append({t, locked.last().y()});
        locked.append({t, lockLane});
    }
    TemperatureSeries->replace(temperature);
    LevelSeries->replace(level);
    LockSeries->replace(locked);
    UnlockedMarks->replace(unlockedMarks);
    TsInputErrorMarks->replace(tsErrorMarks);
    NoAnswerMarks->replace(noAnswerMarks);

    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // With no readings, both ends are now, so the axis shows the minute before now.
    const qint64 last = history.empty() ? now : static_cast<qint64>(msecsOf(history.readings().back().time));
    const qint64 first = history.empty() ? now : static_cast<qint64>(msecsOf(history.readings().front().time));
    // The span reaches back at least a minute from the newest reading; a single reading sits at
    // the right edge of a one-minute axis.
    const qint64 from = std::min(first, last - kMinTimeSpanMs);
    const TimeRange range = roundTimeRange(from, last);
    // All three charts take the same range, which together with alignCharts puts one moment at one
    // x.
    for (QChartView* view : {TemperatureChart, LevelChart, LockChart}) setTimeRange(view->chart(), range);
    setValueRange(TemperatureChart->chart(), valueRange(temperature, kMinTemperatureSpanC));
    setValueRange(LevelChart->chart(), valueRange(level, kMinLevelSpanDb));

    // Done after the ranges are set, because the label widths that alignment measures depend on
    // them.
    alignCharts();

    ExportButton->setEnabled(!history.empty());
    if (history.empty()) {
        HistorySummary->setText(QStringLiteral("No readings yet. Choose \"Repetition Time\" in the main window: every "
                                               "reading is kept here for 24 hours."));
        return;
    }
    // The summary's address and module come from the newest reading only; the counts cover every
    // kept reading.
    const Reading& newest = history.readings().back();
    const auto counts = history.alarmCounts();
    const auto count = [&counts](Alarm a) { return counts[static_cast<std::size_t>(a)]; };
    HistorySummary->setText(QStringLiteral("%1 readings of %2, QAM %3, from %4 to %5 (the last 24 hours are kept).  "
                                           "Alarms: no answer %6, unlocked %7, TS input error %8.")
                                .arg(history.size())
                                .arg(QString::fromStdString(newest.address))
                                .arg(newest.module)
                                .arg(clockText(history.readings().front().time), clockText(newest.time))
                                .arg(count(Alarm::NoAnswer))
                                .arg(count(Alarm::Unlocked))
                                .arg(count(Alarm::TsInputError)));
}

void MonitorHistoryWindow::alignCharts() {
    alignPlotAreas({TemperatureChart->chart(), LevelChart->chart(), LockChart->chart()});
}

void MonitorHistoryWindow::resizeEvent(QResizeEvent* event) {
    // The base handler runs first; the alignment is queued because the chart views get their own
    // sizes later.
    QDialog::resizeEvent(event);
    // The views give their charts the new size only when their own resize comes; wait for it.
    QTimer::singleShot(0, this, &MonitorHistoryWindow::alignCharts);
}

QString MonitorHistoryWindow::exportCsv(const QString& path) const {
    // The whole history becomes one string in memory and is passed as bytes to the atomic writer.
    // The path goes through encodeName, the local 8-bit file name encoding.
    const std::string text = readingsCsv(m_recorder.history().readings());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const common::WriteResult written =
        common::writeFileAtomically(QFile::encodeName(path).toStdString(), std::span(bytes, text.size()));
    if (written.ok) return {};
    return QStringLiteral("The readings were not exported to %1: %2.").arg(path, QString::fromStdString(written.error));
}

void MonitorHistoryWindow::exportClicked() {
    // A test may set chooseExportFile to skip the dialog; an empty path means cancelled, and
    // nothing is written.
    const QString path = chooseExportFile
                             ? chooseExportFile()
                             : QFileDialog::getSaveFileName(this, QStringLiteral("Export Monitor History"),
                                                            QStringLiteral("monitor-history.csv"),
                                                            QStringLiteral("CSV files (*.csv);;All files (*)"));
    if (path.isEmpty()) return;
    const QString failure = exportCsv(path);
    // Success shows nothing; a failure shows exportCsv's message.
    if (!failure.isEmpty()) QMessageBox::warning(this, kTitle, failure);
}

void addMonitorHistoryAction(app::TFormQ& form) {
    QAction* action = link::ui::deviceMenu(form)->addAction(QStringLiteral("Monitor History..."));
    action->setObjectName("MonitorHistory1");
    // The lambda holds the form by reference; using the form as the connection context ends the
    // connection when the form is destroyed.
    QObject::connect(action, &QAction::triggered, &form, [&form] { openMonitorHistory(form); });
}

MonitorHistoryWindow* openMonitorHistory(app::TFormQ& form) {
    // findChild searches recursively by name. A new window is parented to the form, so there is
    // one per form and it is deleted with it.
    auto* window = form.findChild<MonitorHistoryWindow*>(kWindowName);
    if (!window) window = new MonitorHistoryWindow(monitorHistoryRecorder(form), &form);
    window->show();
    window->raise();
    // Refreshed after show, since readingAdded redraws only while visible and a hidden window may
    // be behind.
    window->refresh();
    return window;
}

MonitorHistoryWindow* pictureMonitorHistory(app::TFormQ& form, int readings) {
    MonitorHistoryRecorder& recorder = monitorHistoryRecorder(form);
    // Repetition is forced on so noteReadOutcome accepts the readings; the earlier choice is
    // remembered to restore at the end.
    const bool wasRepeating = form.RadioButton1->isChecked();
    form.RadioButton1->setChecked(true);
    form.RadioButton2->setChecked(false);
    // The repeat period is known once the first tick chose it; the stepped clock dates each
    // reading one period after the one before, ending now.
    auto taken = std::make_shared<int>(0);
    // Shared pointers let the clock lambda see the loop's changes to the count and period.
    // Example: 3 readings at a 2000 ms period are dated start - 6 s, - 4 s and - 2 s as taken goes
    // 0, 1, 2.
    auto period = std::make_shared<std::chrono::milliseconds>(0);
    const auto start = std::chrono::system_clock::now();
    recorder.setClock([taken, period, start, readings] { return start - (readings - *taken) * *period; });
    for (; *taken < readings; ++*taken) {
        form.T2_Ismetelt_olvasas_kezdodik();
        *period = std::chrono::milliseconds(form.Timer2->interval());
        QElapsedTimer waited;
        waited.start();
        // Waits until Timer4 stops or 2 s pass, letting Qt run events in 20 ms slices with 5 ms
        // sleeps between them, so the read can finish.
        while (form.Timer4->isActive() && waited.elapsed() < kReadingWaitLimitMs) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
    }
    // Back to the system clock, so later live readings are dated normally.
    recorder.setClock([] { return std::chrono::system_clock::now(); });
    if (!wasRepeating) form.RadioButton2->click(); // "Single", as the operator would
    return openMonitorHistory(form);
}

} // namespace tervane::monitor::ui
