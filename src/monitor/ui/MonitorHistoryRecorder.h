#pragma once
// The readings that repeated reading takes in the main window, kept for the Monitor History
// window: the last 24 hours in bounded memory (monitor::ReadingHistory). One per main window,
// created on first use. It only listens to the read cycle, so the main window behaves as before.

#include "monitor/ReadingHistory.h"

#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>

namespace tervane::app {
class TFormQ;
}

namespace tervane::monitor::ui {

class MonitorHistoryRecorder : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    explicit MonitorHistoryRecorder(app::TFormQ& form);

    // Timer4's outcome of a Read Data; answerLength is the byte count of the answer (0: none).
    // Kept while "Repetition Time" is chosen; single reads and programming are not readings
    // of the monitor. A read without a usable answer is kept as a reading without answer.
    void noteReadOutcome(std::int64_t answerLength);

    const ReadingHistory& history() const { return m_history; }

    // Where reading times come from: the system clock, or a stepped one for the manuals' pictures.
    void setClock(Clock clock) { m_clock = std::move(clock); }

signals:
    void readingAdded();

private:
    app::TFormQ& m_form;
    ReadingHistory m_history;
    Clock m_clock;
};

// The main window's recorder, created on first use.
MonitorHistoryRecorder& monitorHistoryRecorder(app::TFormQ& form);

// Where Timer4 handles a Read Data's outcome: keeps it when repeated reading runs.
void recordRepeatedReading(app::TFormQ& form, std::int64_t answerLength);

} // namespace tervane::monitor::ui
