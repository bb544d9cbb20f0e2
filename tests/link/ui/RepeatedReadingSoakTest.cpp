// An hour of repeated reading against the simulated controller, with its misbehaviour
// switched on and off, must leave the window as it was: the same descriptors, threads,
// timers and objects, and a heap that does not grow with the number of readings (the
// simulated device of tervane --simulate included: it keeps no record of what it received).
//
// Each reading is started as Timer2's period starts it (T2_Ismetelt_olvasas_kezdodik) and
// runs through Timer4 to its end, back to back instead of every two seconds: 1,800
// readings stand for an hour at the short period.
#include "app/ui/SimulationSession.h"
#include "link/ui/LinkWindowTest.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>
#include <filesystem>
#include <malloc.h>

namespace tervane::testsupport {
namespace {

constexpr int kReadingsPerHour = 1800; // at the 2-second period

std::size_t entriesIn(const char* folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

struct WindowFootprint {
    std::size_t descriptors = 0;
    std::size_t threads = 0;
    std::size_t objects = 0; // below the main window
    std::size_t widgets = 0; // in the whole program
    std::size_t timers = 0;
    std::size_t activeTimers = 0;
    int memo1Blocks = 0;
    int memo2Blocks = 0;
    std::size_t heapInUse = 0;
};

class RepeatedReadingSoak : public LinkWindowTest {
protected:
    // The device as tervane --simulate runs it; quad, so every reading re-lays the module buttons.
    sim::SimOptions simOptions() const override { return app::SimulationSession::deviceOptions(324); }

    // One reading from its start to Timer4's verdict (answer, wrong answer or silence).
    [[nodiscard]] bool readOnce() {
        formQ->T2_Ismetelt_olvasas_kezdodik();
        return waitIdle(formQ->Timer4, 3000);
    }
    [[nodiscard]] bool readTimes(int count) {
        for (int i = 0; i < count; ++i)
            if (!readOnce()) return false;
        return true;
    }
    void misbehave(const sim::Misbehaviour& m) { peer->device().setMisbehaviour(m); }

    WindowFootprint footprint() {
        // The LED timer of the last reading, and deferred deletes, run out first.
        processEventsUntil([this] { return !formQ->Timer3->isActive(); }, 3000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WindowFootprint f;
        f.descriptors = entriesIn("/proc/self/fd");
        f.threads = entriesIn("/proc/self/task");
        f.objects = static_cast<std::size_t>(formQ->findChildren<QObject*>().size());
        f.widgets = static_cast<std::size_t>(QApplication::allWidgets().size());
        const auto timers = formQ->findChildren<QTimer*>();
        f.timers = static_cast<std::size_t>(timers.size());
        for (const QTimer* t : timers) f.activeTimers += t->isActive() ? 1 : 0;
        f.memo1Blocks = formQ->Memo1->document()->blockCount();
        f.memo2Blocks = formQ->Memo2->document()->blockCount();
        f.heapInUse = mallinfo2().uordblks;
        return f;
    }
};

TEST_F(RepeatedReadingSoak, AnHourOfReadingWithMisbehaviourLeavesTheWindowAsItWas) {
    ASSERT_TRUE(readTimes(100)); // what Qt and the C library set up once is part of the baseline
    const WindowFootprint before = footprint();

    const int plain = (kReadingsPerHour - 100) / 6;
    sim::Misbehaviour silent, wrongHead, wrongSize, duplicate, late;
    silent.silent = true;
    wrongHead.wrongHead = true;
    wrongSize.wrongSize = true;
    duplicate.duplicate = true;
    late.delayMs = 400; // after Timer4's 300 ms: the answer finds the port closed
    for (const sim::Misbehaviour* m : {&silent, &wrongHead, &wrongSize, &duplicate, &late}) {
        misbehave(*m);
        ASSERT_TRUE(readTimes(m->silent || m->delayMs > 0 ? 5 : 20));
        misbehave({});
        ASSERT_TRUE(readTimes(plain));
        // Back to good answers, the window reads the device again.
        EXPECT_FALSE(statusLine().contains(QStringLiteral("Unknown")) ||
                     statusLine().contains(QStringLiteral("not received")))
            << statusLine().toStdString();
    }
    const WindowFootprint after = footprint();

    // Fewer is fine: Qt's pool threads (with their event descriptors) end after a while idle.
    EXPECT_LE(after.descriptors, before.descriptors);
    EXPECT_LE(after.threads, before.threads);
    EXPECT_EQ(after.objects, before.objects);
    EXPECT_EQ(after.widgets, before.widgets);
    EXPECT_EQ(after.timers, before.timers);
    EXPECT_EQ(after.activeTimers, before.activeTimers);
    EXPECT_EQ(after.memo1Blocks, before.memo1Blocks);
    EXPECT_EQ(after.memo2Blocks, before.memo2Blocks);
    const auto grown = static_cast<long long>(after.heapInUse) - static_cast<long long>(before.heapInUse);
    // About a hundred bytes a reading (170 kB here) was the record of the simulated device.
    EXPECT_LT(grown, 32 * 1024) << "heap in use " << before.heapInUse << " -> " << after.heapInUse;
}

} // namespace
} // namespace tervane::testsupport
