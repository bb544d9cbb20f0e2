// "Monitor History..." against a drifting simulated device: repeated readings (and only they)
// are kept as the main window showed them, a silent device is kept as no answer, the charts
// follow live, and the export writes what was kept.

#include "link/ui/LinkWindowTest.h"
#include "monitor/ui/MonitorHistoryRecorder.h"
#include "monitor/ui/MonitorHistoryWindow.h"

#include <QAction>
#include <QFile>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScatterSeries>

namespace tervane::testsupport {
namespace {

using monitor::Alarm;

class MonitorHistoryWindowTest : public LinkWindowTest {
protected:
    sim::SimOptions simOptions() const override {
        sim::SimOptions o;
        o.drift = {true, 3};
        return o;
    }
    const monitor::ReadingHistory& history() { return monitor::ui::monitorHistoryRecorder(*formQ).history(); }

    // One tick of repeated reading and its answer wait, without waiting for the 2-s period.
    void tick() {
        formQ->T2_Ismetelt_olvasas_kezdodik();
        ASSERT_TRUE(waitIdle(formQ->Timer4));
    }
    // The reading just kept says what the main window shows. A loaded machine may make the
    // simulator miss the 300-ms wait now and then; that reading is then kept as no answer.
    void expectKeptAsShown() {
        ASSERT_FALSE(history().empty());
        const monitor::Reading& r = history().readings().back();
        if (!r.answered) {
            EXPECT_EQ(formQ->Label41->text().toStdString(), r.failure);
            return;
        }
        EXPECT_EQ(formQ->Label32->text().toStdString(),
                  "RF Module Temperature:   " + std::to_string(r.temperatureC) + " C");
        EXPECT_EQ(formQ->Label30->text().toStdString(), r.rfLevelText);
    }
};

TEST_F(MonitorHistoryWindowTest, KeepsRepeatedReadingsPlotsThemLiveAndExportsThem) {
    QAction* item = formQ->findChild<QAction*>("MonitorHistory1");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "Monitor History...");
    auto* device = formQ->menuBar()->findChild<QMenu*>("Device1");
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->actions().contains(item));

    // Opened before any reading: empty, nothing to export.
    item->trigger();
    auto* window = formQ->findChild<monitor::ui::MonitorHistoryWindow*>("MonitorHistoryWindow");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->HistorySummary->text().startsWith("No readings yet."));
    EXPECT_FALSE(window->ExportButton->isEnabled());

    // A single read is not a reading of the monitor.
    formQ->Button10->click();
    ASSERT_TRUE(peer->waitForReceived(1));
    ASSERT_TRUE(waitIdle(formQ->Timer4));
    EXPECT_TRUE(history().empty());

    // Repeated reading, started as the operator does; the first read comes after 200 ms.
    formQ->RadioButton1->click();
    ASSERT_TRUE(processEventsUntil([this] { return !history().empty() && !formQ->Timer4->isActive(); }, 3000));
    expectKeptAsShown();
    formQ->Timer2->stop(); // the test ticks by itself from here, "Repetition Time" still chosen
    for (int i = 0; i < 7; ++i) {
        tick();
        expectKeptAsShown();
    }
    makeSilent();
    tick();
    formQ->RadioButton2->click(); // "Single"
    ASSERT_EQ(history().size(), 9u);
    const monitor::Reading& silent = history().readings().back();
    EXPECT_FALSE(silent.answered);
    EXPECT_EQ(silent.failure, "Not found device !   Device answer not received !");
    EXPECT_EQ(silent.alarms, std::vector<Alarm>{Alarm::NoAnswer});
    EXPECT_EQ(silent.port, peer->port());

    // The window followed while open: a point per answered reading, a mark per alarm.
    std::size_t answered = 0, unlocked = 0, withLevel = 0;
    for (const monitor::Reading& r : history().readings()) {
        answered += r.answered;
        unlocked += r.has(Alarm::Unlocked);
        withLevel += r.rfLevelDbuv.has_value();
    }
    ASSERT_GE(answered, 6u) << "the simulator missed most waits";
    ASSERT_EQ(window->TemperatureSeries->count(), int(answered));
    EXPECT_EQ(window->LevelSeries->count(), int(withLevel));
    EXPECT_EQ(window->NoAnswerMarks->count(), int(9 - answered));
    EXPECT_EQ(window->UnlockedMarks->count(), int(unlocked));
    EXPECT_EQ(window->TsInputErrorMarks->count(), 0);
    for (int i = 0, point = 0; i < 8; ++i) {
        const monitor::Reading& r = history().readings()[std::size_t(i)];
        if (r.answered) {
            EXPECT_EQ(window->TemperatureSeries->at(point++).y(), r.temperatureC);
        }
    }
    EXPECT_TRUE(window->HistorySummary->text().startsWith(QString("9 readings of 127.0.0.1, QAM 1, from ")))
        << window->HistorySummary->text().toStdString();
    EXPECT_TRUE(window->HistorySummary->text().contains(QString("Alarms: no answer %1,").arg(9 - answered)));

    // Export: a header and a line per reading, the silent one with its alarm.
    const QString path = QString::fromStdString(folder.path() + "/history.csv");
    window->chooseExportFile = [path] { return path; };
    ASSERT_TRUE(window->ExportButton->isEnabled());
    window->ExportButton->click();
    QFile csv(path);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    ASSERT_EQ(lines.size(), 11); // 10 lines, each ending in CR LF, then nothing
    EXPECT_EQ(lines[0], "time,address,port,module,answered,error,temperature_c,rf_level_text,rf_level_dbuv,"
                        "qam_locked,ts_input_state,ts_input_text,inserter_on,inserter_text,alarms\r");
    const QByteArray where = QByteArray(",127.0.0.1,") + QByteArray::number(peer->port()) + ",1,";
    for (int i = 1; i <= 8; ++i) {
        const monitor::Reading& r = history().readings()[std::size_t(i - 1)];
        if (!r.answered) continue;
        EXPECT_TRUE(lines[i].contains(where + "true,,")) << lines[i].toStdString();
        EXPECT_TRUE(lines[i].contains(QByteArray::number(r.temperatureC) + ",RF Level"));
    }
    EXPECT_TRUE(
        lines[9].endsWith(where + "false,Not found device !   Device answer not received !,,,,,,,,,no_answer\r"))
        << lines[9].toStdString();
    EXPECT_TRUE(lines[10].isEmpty());

    // A failed export says where and why, and leaves no file.
    const QString failure = window->exportCsv(QString::fromStdString(folder.path() + "/missing/history.csv"));
    EXPECT_TRUE(failure.startsWith("The readings were not exported to ")) << failure.toStdString();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(folder.path() + "/missing/history.csv")));
}

} // namespace
} // namespace tervane::testsupport
