// The device session's answer waits on a fake clock, fed datagrams without a socket: which wait
// an answer belongs to, when it is taken, and how it shortens that wait.
#include "link/ui/DeviceSession.h"
#include "support/Bytes.h"
#include "support/FakeClockTimers.h"
#include "support/FormsFixture.h"

#include <QTimer>

#include <array>
#include <vector>

namespace tervane::testsupport {
namespace {

using namespace std::chrono_literals;
using link::AnswerTimer;
using link::Verdict;

// A status reply of a QV-315 as the controller sends it: head, type, serial, version, input.
Bytes statusReply(const char* head = "QV-Net") {
    Bytes reply = concat({ascii(head), {0x01, 0x3B}, {0x00, 0x00, 0x30, 0x39}, {0x01, 0x02}, {0x01}});
    reply.resize(25, 0);
    return reply;
}

class DeviceSessionTest : public ::testing::Test {
protected:
    DeviceSessionTest() {
        session.setWaitTimers(&timers);
        QObject::connect(&timer1, &QTimer::timeout, [this] {
            ++fired1;
            timer1.stop();
        });
        QObject::connect(&timer4, &QTimer::timeout, [this] {
            ++fired4;
            timer4.stop();
        });
    }
    void start(const link::CommandStart& command) { session.armWait(command.timer, command.waitMs); }
    void advance(std::chrono::milliseconds by) {
        timers.advance(by);
        processEventsFor(20);
    }

    QTimer timer1;
    QTimer timer4;
    link::ui::DeviceSession session{timer1, timer4};
    FakeClock clock;
    FakeClockTimers timers{clock};
    int fired1 = 0;
    int fired4 = 0;
};

TEST_F(DeviceSessionTest, AQueryAnswerIsJudgedTwoHundredMillisecondsAfterItArrivedWhateverItsHead) {
    // The head is judged when the wait ends, not on arrival: a wrong one is counted and
    // shortens the wait like any answer, and the timer then calls it unknown.
    for (const auto& [head, verdict] :
         {std::pair{"QV-Net", Verdict::StatusReply}, std::pair{"QV-Nut", Verdict::UnknownMessage}}) {
        fired1 = 0;
        start(session.exchange().startQuery());
        advance(100ms);
        const link::Arrival arrival = session.takeAnswer(statusReply(head));
        EXPECT_TRUE(arrival.accepted);
        EXPECT_EQ(session.answerLength(link::ui::Server::Control), 25);
        advance(199ms);
        EXPECT_EQ(fired1, 0) << head;
        advance(1ms);
        EXPECT_EQ(fired1, 1) << head;
        EXPECT_EQ(session.finishWait(AnswerTimer::Timer1).verdict, verdict);
    }
}

TEST_F(DeviceSessionTest, AnAnswerAfterTheWaitIsOverIsNotTaken) {
    start(session.exchange().startQuery());
    advance(500ms);
    ASSERT_EQ(fired1, 1);
    std::vector<link::ExchangeOutcome> reported;
    QObject::connect(&session, &link::ui::DeviceSession::waitOver,
                     [&](AnswerTimer, const link::ExchangeOutcome& o) { reported.push_back(o); });
    EXPECT_EQ(session.finishWait(AnswerTimer::Timer1).verdict, Verdict::NoAnswer);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported.front().verdict, Verdict::NoAnswer);

    EXPECT_FALSE(session.takeAnswer(statusReply()).accepted);
    EXPECT_EQ(session.answerLength(link::ui::Server::Control), 0);
    // The read-back wait is over too: a late read-back leaves the state where it was.
    start(session.exchange().startReadData());
    advance(300ms);
    (void)session.finishWait(AnswerTimer::Timer4);
    EXPECT_FALSE(session.takeAnswer(Bytes(1032, 0x51)).accepted);
    EXPECT_EQ(session.operationState(), link::OperationState::ReadDataSent);
}

TEST_F(DeviceSessionTest, AReadBackWhileAQueryWaitStillRunsShortensOnlyTheReadWait) {
    start(session.exchange().startQuery());
    advance(100ms);
    start(session.exchange().startReadData());
    Bytes readback = concat({ascii("QV-Net")});
    readback.resize(1032, 0);
    const link::Arrival arrival = session.takeAnswer(readback);
    ASSERT_TRUE(arrival.accepted);
    EXPECT_EQ(arrival.timer, AnswerTimer::Timer4);
    advance(20ms);
    EXPECT_EQ(fired4, 1);
    EXPECT_EQ(fired1, 0); // the query's wait keeps its 500 ms
    EXPECT_EQ(session.finishWait(AnswerTimer::Timer4).verdict, Verdict::Readback);
    // A duplicate is not counted: the read has its answer.
    EXPECT_FALSE(session.takeAnswer(statusReply()).accepted);
}

TEST_F(DeviceSessionTest, TheInputSelectorsSecondStepTakesOnlyAnswersAfterItsOwnWaitStarts) {
    start(session.exchange().startInputSelector(4));
    ASSERT_TRUE(session.takeAnswer(statusReply()).accepted);
    advance(20ms);
    const link::ExchangeOutcome step1 = session.finishWait(AnswerTimer::Timer1, 4);
    ASSERT_TRUE(step1.followUp.has_value());
    // Step 1's answer repeated before step 2 went out is not step 2's answer.
    EXPECT_FALSE(session.takeAnswer(statusReply()).accepted);
    start(*step1.followUp);
    EXPECT_TRUE(session.takeAnswer(statusReply()).accepted);
    advance(300ms); // step 2 keeps its whole wait
    EXPECT_EQ(session.finishWait(AnswerTimer::Timer1).completionText, link::kInputSelectedText);
}

} // namespace
} // namespace tervane::testsupport
