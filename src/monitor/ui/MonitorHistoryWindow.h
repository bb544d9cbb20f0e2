#pragma once
// "Monitor History..." of the Device menu: the readings that repeated reading kept over the
// last 24 hours, plotted over time (RF module temperature, RF level in dBuV, QAM lock), with
// the alarms tervanectl watch raises (no answer, unlocked, TS input error) marked on the lock
// chart, and the readings exported as CSV.

#include <QDialog>

#include <functional>

class QChartView;
class QLabel;
class QLineSeries;
class QPushButton;
class QScatterSeries;

namespace tervane::app {
class TFormQ;
}

namespace tervane::monitor::ui {

class MonitorHistoryRecorder;

class MonitorHistoryWindow : public QDialog {
    Q_OBJECT

public:
    MonitorHistoryWindow(MonitorHistoryRecorder& recorder, QWidget* parent);

    // Redraws the charts and the summary from the recorder's history.
    void refresh();
    // Writes every kept reading as CSV to path; empty on success, else the operator's message.
    QString exportCsv(const QString& path) const;

    // Asked for the export's file name (empty: cancelled); tests answer without a dialog.
    std::function<QString()> chooseExportFile;

    QLabel* HistorySummary = nullptr;
    QChartView* TemperatureChart = nullptr;
    QChartView* LevelChart = nullptr;
    QChartView* LockChart = nullptr;
    QLineSeries* TemperatureSeries = nullptr;
    QLineSeries* LevelSeries = nullptr;
    QLineSeries* LockSeries = nullptr;
    QScatterSeries* UnlockedMarks = nullptr;
    QScatterSeries* TsInputErrorMarks = nullptr;
    QScatterSeries* NoAnswerMarks = nullptr;
    QPushButton* ExportButton = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void exportClicked();
    void alignCharts();

    MonitorHistoryRecorder& m_recorder;
};

// Adds "Monitor History..." to the main window's Device menu.
void addMonitorHistoryAction(app::TFormQ& form);
// Opens (or raises) the main window's Monitor History window and returns it.
MonitorHistoryWindow* openMonitorHistory(app::TFormQ& form);
// For the manuals' pictures: takes `readings` repeated readings one after the other, dated a
// repeat period apart as the running timer would, and opens the window on them.
MonitorHistoryWindow* pictureMonitorHistory(app::TFormQ& form, int readings);

} // namespace tervane::monitor::ui
