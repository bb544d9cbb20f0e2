#pragma once
// "Channel Planner..." of the TS Analyzer menu: the planner's table for the last sample's
// stream or a typed rate, and "Apply to Memory", which writes the chosen row into the selected
// memory of the current module through the main window's own editors.

#include "ts/ChannelPlanner.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tervane::app {
class TFormQ;
}

namespace tervane::ts::ui {

class ChannelPlannerWindow : public QDialog {
    Q_OBJECT
public:
    explicit ChannelPlannerWindow(app::TFormQ& form, QWidget* parent = nullptr);

    // Takes the stream of the last sample's analysis into the inputs, when there is one.
    bool takeLastSample();
    // Plans for the inputs and fills the table; a bad input is shown in PlannerMessage.
    void plan();
    // Writes the selected row (the best when none is selected) into the current memory.
    void applyToMemory();

    QLineEdit* PlannerRate = nullptr;       // TS bit/s
    QComboBox* PlannerPacketSize = nullptr; // 188 / 204
    QDoubleSpinBox* PlannerHeadroom = nullptr;
    QPushButton* PlannerFromSample = nullptr;
    QPushButton* PlannerPlan = nullptr;
    QTableWidget* PlannerTable = nullptr;
    QLabel* PlannerReason = nullptr;
    QLabel* PlannerMessage = nullptr;
    QPushButton* ApplyToMemory = nullptr;

    const std::optional<Plan>& currentPlan() const { return m_plan; }

private:
    void fillTable();

    app::TFormQ& m_form;
    std::optional<Plan> m_plan;
    int m_nullShare = 0;
};

// Writes a plan row into the selected memory of the current module as the editors would:
// the constellation and symbol-rate lists, the NCO (or, on the clock-synthesizer models, the
// PLL) field with Enter, the inserter and remover buttons, then Store parameters. Returns
// false (and changes nothing) while parameter storing is disabled (Reading Mode).
bool applyPlanRow(app::TFormQ& form, const PlanRow& row);

// Opens the planner window (one per main window) and returns it.
ChannelPlannerWindow* openChannelPlanner(app::TFormQ& form);

} // namespace tervane::ts::ui
