// "TS Details..." and "Save Last Sample as TS File..." of the TS Analyzer menu: disabled until
// a sample exists, then the details window with its sortable PID table, lamps and chart.

#include "support/FormsFixture.h"
#include "support/TempDir.h"
#include "ts/DetailsStreamBuilder.h"
#include "ts/ui/LastSample.h"
#include "ts/ui/TsDetailsWindow.h"

#include <QAction>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QTreeWidget>

namespace tervane::testsupport {
namespace {

// Shared fixture: SetUp finds the two TS Analyzer menu actions by object name, and the helpers
// record a sample and open the details window.
class TsDetailsWindowTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        reveal();
        details = formQ->findChild<QAction*>("TSDetails1");
        save = formQ->findChild<QAction*>("SaveLastSampleAsTSFile1");
        // ASSERT_NE stops SetUp here, so no test body dereferences a missing action.
        ASSERT_NE(details, nullptr);
        ASSERT_NE(save, nullptr);
    }
    // Keeps the whole analysis in `analysed`, so tests can compare the window against
    // `analysed.details`, then stores it as the form's last sample, together with value index 4 of
    // the kSyncRecord row.
    void sample(const ts::test::StreamPlan& plan) {
        analysed = ts::test::analyse(plan);
        ts::ui::rememberLastSample(*formQ, analysed.report, (*analysed.table)[ts::kSyncRecord].values[4]);
    }
    // Finds the window by object name after triggering the action, so a failed open yields nullptr
    // rather than a crash.
    ts::ui::TsDetailsWindow* open() {
        details->trigger();
        return formQ->findChild<ts::ui::TsDetailsWindow*>("TsDetailsWindow");
    }
    QAction* details = nullptr;
    QAction* save = nullptr;
    ts::test::Analysed analysed;
};

TEST_F(TsDetailsWindowTest, MenuItemsWaitForASampleThenShowItsDetails) {
    EXPECT_EQ(details->text(), "TS Details...");
    EXPECT_EQ(save->text(), "Save Last Sample as TS File...");
    EXPECT_TRUE(formQ->TSAnalyzer1->actions().contains(details));
    EXPECT_FALSE(details->isEnabled());
    EXPECT_FALSE(save->isEnabled());

    ts::test::StreamPlan plan;
    // Setting the top bit of byte 1 in packet 700 sets that packet's MPEG-TS
    // transport_error_indicator, which is the single fault the lamps should report.
    plan.tamper = [](std::size_t i, double, ts::test::Bytes& p) {
        if (i == 700) p[1] |= 0x80;
    };
    sample(plan);
    EXPECT_TRUE(details->isEnabled());
    EXPECT_TRUE(save->isEnabled());
    auto* window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->DetailsSummary->text().startsWith("The sample covers 1002.5 ms: "));

    // PID table: one row per PID, sorted by number, not by text.
    const auto& pids = analysed.details.pids;
    ASSERT_EQ(window->PidTable->rowCount(), int(pids.size()));
    // Descending order on column 1 must put PID 0x0101 (257) first; a text sort of the same column
    // could order rows differently.
    window->PidTable->sortByColumn(1, Qt::DescendingOrder);
    EXPECT_EQ(window->PidTable->item(0, 0)->text(), QString("0x0101 (257)"));
    EXPECT_EQ(window->PidTable->item(0, 8)->text(), QString("H.264 video, programme 1"));
    window->PidTable->sortByColumn(0, Qt::AscendingOrder);
    EXPECT_EQ(window->PidTable->item(0, 0)->text(), QString("0x0000 (0)"));

    // Lamps: green for OK, red with its count for the transport error.
    ASSERT_EQ(window->HealthTable->rowCount(), 10);
    // Every one of the ten lamp rows is checked, and only the "2.1 Transport error" row may be
    // red.
    for (int row = 0; row < 10; ++row) {
        const bool transport = window->HealthTable->item(row, 1)->text() == "2.1 Transport error";
        EXPECT_EQ(window->HealthTable->item(row, 0)->background().color(),
                  transport ? QColor(0xFF, 0x30, 0x30) : QColor(0x40, 0xE0, 0x20));
        if (transport) {
            EXPECT_EQ(window->HealthTable->item(row, 3)->text(), "1");
            // Column 4 holds 700, the index of the tampered packet, and column 3 holds its count
            // of 1.
            EXPECT_EQ(window->HealthTable->item(row, 4)->text(), "700");
        }
    }
    EXPECT_EQ(window->ProgrammeTree->topLevelItemCount(), 2); // programme 1 and its service
    EXPECT_EQ(window->PcrTable->rowCount(), 1);
    const auto series = window->BitRateChart->chart()->series();
    ASSERT_EQ(series.size(), 1);
    // The static_cast assumes the chart's only series is a bar series, with one bar per PID in its
    // first set.
    const auto* bars = static_cast<QBarSeries*>(series[0])->barSets()[0];
    EXPECT_EQ(bars->count(), int(pids.size()));

    // A screenshot is written only when TERVANE_SCREENSHOT_DIR is set and non-empty.
    if (const QByteArray dir = qgetenv("TERVANE_SCREENSHOT_DIR"); !dir.isEmpty())
        window->grab().save(QString::fromLocal8Bit(dir) + "/ts-details.png");

    // A new sample refreshes the open window.
    ts::test::StreamPlan shorter;
    // The shorter plan checks that the already-open window updates its summary without being
    // reopened.
    shorter.seconds = 0.6;
    sample(shorter);
    EXPECT_TRUE(window->DetailsSummary->text().startsWith("The sample covers 599.8 ms"))
        << window->DetailsSummary->text().toStdString();
}

TEST_F(TsDetailsWindowTest, SavesTheLastSampleOrSaysWhyNot) {
    sample(ts::test::StreamPlan{});
    TempDir dir;
    // An empty returned string means the save succeeded.
    EXPECT_TRUE(ts::ui::saveLastSampleAsTs(QString::fromStdString(dir.file("s.ts"))).isEmpty());
    const auto bytes = readBytes(dir.file("s.ts"));
    // The file must consist of whole 188-byte packets.
    EXPECT_EQ(bytes.size() % 188, 0u);
    EXPECT_GT(bytes.size(), 400'000u);
    // The missing directory makes the save fail, and the message explains why.
    const QString failure = ts::ui::saveLastSampleAsTs(QString::fromStdString(dir.file("no/such/s.ts")));
    EXPECT_TRUE(failure.startsWith("The sample was not saved in ")) << failure.toStdString();

    sample([] {
        ts::test::StreamPlan noise;
        // Filling every packet with 0x11 removes the 0x47 sync byte, so the sample has no packets
        // to save.
        noise.tamper = [](std::size_t, double, ts::test::Bytes& p) { std::fill(p.begin(), p.end(), 0x11); };
        return noise;
    }());
    EXPECT_TRUE(
        ts::ui::saveLastSampleAsTs(QString::fromStdString(dir.file("n.ts"))).contains("no transport-stream packets"));
}

} // namespace
} // namespace tervane::testsupport
