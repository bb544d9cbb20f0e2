#pragma once
// "TS Details": the PID table (sortable), the programmes and services, the stream-health
// indicators as lamps with their counts, a bar chart of the bit rate per PID and the PCR
// figures of the last sample. Only shows what the core's details analysis found.

#include "ts/StreamDetails.h"

#include <QDialog>

class QLabel;
class QTableWidget;
class QTreeWidget;
class QGridLayout;
class QChartView;

namespace tervane::ts::ui {

class TsDetailsWindow : public QDialog {
    Q_OBJECT

public:
    explicit TsDetailsWindow(QWidget* parent);
    void showDetails(const StreamDetails& details);

    QLabel* DetailsSummary = nullptr;
    QTableWidget* PidTable = nullptr;
    QTreeWidget* ProgrammeTree = nullptr;
    QTableWidget* HealthTable = nullptr;
    QChartView* BitRateChart = nullptr;
    QTableWidget* PcrTable = nullptr;
};

} // namespace tervane::ts::ui
