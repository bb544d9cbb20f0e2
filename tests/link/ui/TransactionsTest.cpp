// Read Data and Load Data through Timer4: answers of the wrong size or head, missing and
// duplicate answers, and repeated reading at the period of the device type.
#include "app/ui/Controllers.h"
#include "link/ui/LinkWindowTest.h"
#include "link/ui/VerifiedProgramming.h"
#include <QAction>

#include "app/ui/WindowState.h"
#include "app/ui/SpeedButtonGroup.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <functional>
#include <utility>

namespace tervane::testsupport {
namespace {

// Builds a reply of size bytes, each 0x5A, with head copied over the front, so answerOfSize(25) is
// "QV-Net" followed by 19 bytes of 0x5A. size must be at least the length of head.
Bytes answerOfSize(std::size_t size, std::string_view head = "QV-Net") {
    Bytes b(size, 0x5A);
    std::copy(head.begin(), head.end(), b.begin());
    return b;
}

class TransactionsTest : public LinkWindowTest {
protected:
    // Waits only until the device has received the Read Data frame, not for the window's verdict;
    // callers wait for Timer4 themselves with waitIdle.
    [[nodiscard]] bool readOnce() {
        formQ->Button10->click();
        return peer->waitForReceived(1);
    }
    // Holding SpeedButton2 down in modeGroup first makes Button10 send Load Data instead of Read
    // Data; the programming test below checks for a 1042-byte frame.
    [[nodiscard]] bool programOnce() {
        formQ->modeGroup->setDown(formQ->SpeedButton2);
        formQ->Button10->click();
        return peer->waitForReceived(1);
    }
};

TEST_F(TransactionsTest, ReadBackOfTheRightSizeIsAccepted) {
    ASSERT_TRUE(readOnce());
    ASSERT_TRUE(waitIdle(formQ->Timer4));
    EXPECT_EQ(answerLength(), 1032);
    // The session's own state confirms the answer was taken as a Read Data answer, beyond the
    // status line not showing an error.
    EXPECT_EQ(windows->FormRA->session().operationState(), link::OperationState::ReadDataAnswered);
    EXPECT_NE(statusLine(), "Unknown message ! (Size Error)");
    EXPECT_NE(statusLine(), "Not found device !   Device answer not received !");
}

class ReadBackSize : public TransactionsTest, public ::testing::WithParamInterface<std::size_t> {};

// makeSilent stops the device from answering, so the only reply is the injected one; answerLength
// still reports the bytes received when they are rejected.
TEST_P(ReadBackSize, OtherSizesAreSizeErrors) {
    makeSilent();
    ASSERT_TRUE(readOnce());
    SimulatorPeer::sendToWindow(answerOfSize(GetParam()));
    ASSERT_TRUE(waitIdle(formQ->Timer4));
    EXPECT_EQ(answerLength(), static_cast<std::int64_t>(GetParam()));
    EXPECT_EQ(statusLine(), "Unknown message ! (Size Error)");
}

// 1031 and 1033 sit one byte either side of the accepted 1032; 25 is the size of a Load Data
// acknowledgement, which is not a Read Data answer.
INSTANTIATE_TEST_SUITE_P(Sizes, ReadBackSize, ::testing::Values(1031u, 1033u, 25u));

// The size is right, so only the first six bytes differ, and the window reports an unknown message
// rather than a size error.
TEST_F(TransactionsTest, ReadBackWithAnotherHeadIsUnknown) {
    makeSilent();
    ASSERT_TRUE(readOnce());
    SimulatorPeer::sendToWindow(answerOfSize(1032, "QX-Net"));
    ASSERT_TRUE(waitIdle(formQ->Timer4));
    EXPECT_EQ(statusLine(), "Unknown Message !");
}

TEST_F(TransactionsTest, NoAnswerMeansNoDevice) {
    makeSilent();
    ASSERT_TRUE(readOnce());
    ASSERT_TRUE(waitIdle(formQ->Timer4));
    EXPECT_EQ(statusLine(), "Not found device !   Device answer not received !");
}

TEST_F(TransactionsTest, DuplicateAnswersAfterTheFirstAreIgnored) {
    makeSilent();
    ASSERT_TRUE(readOnce());
    // If the 1031-byte second reply were taken it would be a size error; answerLength staying at
    // 1032 shows that only the first reply counts.
    SimulatorPeer::sendToWindow(answerOfSize(1032));
    SimulatorPeer::sendToWindow(answerOfSize(1031));
    ASSERT_TRUE(waitIdle(formQ->Timer4));
    EXPECT_EQ(answerLength(), 1032);
    EXPECT_NE(statusLine(), "Unknown message ! (Size Error)");

    // The verification read after programming is tested on its own.
    link::ui::verifiedProgramming(*formQ).action()->setChecked(false);
    // Clearing what the device received lets waitForReceived(1) count only the Load Data frame
    // that follows.
    peer->device().clearReceived();
    formQ->controllers().link->sendLoadData(); // straight: the LED still holds Button10 off
    ASSERT_TRUE(peer->waitForReceived(1));
    // The same rule for Load Data: the 25-byte acknowledgement is taken, and the 26-byte one after
    // it does not turn success into an abort.
    SimulatorPeer::sendToWindow(answerOfSize(25));
    SimulatorPeer::sendToWindow(answerOfSize(26));
    ASSERT_TRUE(waitIdle(formQ->Timer4));
    EXPECT_EQ(statusLine(), "Device Programming process succesfully finished.");
}

TEST_F(TransactionsTest, ProgrammingSendsLoadDataAndReportsAWrongAcknowledgement) {
    sim::Misbehaviour m;
    // Setting selectedMemory[0] to 7 is what makes Memo1 show "Settings from Memory 7" before the
    // command goes out.
    m.wrongSize = true; // 26 bytes instead of 25
    peer->device().setMisbehaviour(m);
    formQ->state().store.working().selectedMemory[0] = 7;
    ASSERT_TRUE(programOnce());
    EXPECT_EQ(peer->received().front().size(), 1042u);
    EXPECT_EQ(app::memoLines(formQ->Memo1).join("|").toStdString(),
              (QStringList{" Load Parameters without Store", " ***************************************",
                           " Modulator Type \tSingle", " Settings from \tMemory 7", " ", " Send Load Program command"})
                  .join("|")
                  .toStdString());
    // Memo1 is checked above before Timer4 ends; only after Timer4 does the wrong-size
    // acknowledgement turn into the abort and the closing line.
    ASSERT_TRUE(waitIdle(formQ->Timer4));
    EXPECT_EQ(statusLine(), "Device Programming process aborted !");
    const QStringList lines = app::memoLines(formQ->Memo1);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), " Device answer not received !");
}

// An acknowledgement of the right size from something that is not the controller is no success.
TEST_F(TransactionsTest, AnAcknowledgementWithAnotherHeadAbortsTheProgramming) {
    // Verification is switched off, so the 25-byte reply with the wrong head is the only answer
    // the window judges.
    link::ui::verifiedProgramming(*formQ).action()->setChecked(false);
    makeSilent();
    formQ->controllers().link->sendLoadData();
    ASSERT_TRUE(peer->waitForReceived(1));
    SimulatorPeer::sendToWindow(answerOfSize(25, "QX-Net"));
    ASSERT_TRUE(waitIdle(formQ->Timer4));
    EXPECT_EQ(statusLine(), "Device Programming process aborted !");
    const QStringList lines = app::memoLines(formQ->Memo1);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), " Device answer not received !");
}

struct RepetitionCase {
    std::uint16_t type;
    int periodMs;
    const char* caption;
};
// Lets gtest print a case as "QV-315" or "QV-324" in failure messages.
void PrintTo(const RepetitionCase& c, std::ostream* out) { *out << "QV-" << c.type; }

class RepeatedReading : public TransactionsTest, public ::testing::WithParamInterface<RepetitionCase> {
protected:
    // The simulated device reports the parameter's type code, and the window picks its repetition
    // period from that type.
    sim::SimOptions simOptions() const override {
        sim::SimOptions o;
        o.typeCode = GetParam().type;
        return o;
    }
};

TEST_P(RepeatedReading, PeriodFollowsTheTypeRowUntilAModeButtonStopsIt) {
    // The query comes first so the window knows the device type before repeated reading starts;
    // the received frames are cleared afterwards so only reading frames are counted.
    ASSERT_TRUE(query());
    peer->device().clearReceived();
    formQ->RadioButton1->click();
    EXPECT_FALSE(formQ->RadioButton2->isChecked());
    EXPECT_FALSE(formQ->Button10->isEnabled());
    ASSERT_TRUE(peer->waitForReceived(1));
    ASSERT_FALSE(peer->received().empty());
    EXPECT_EQ(peer->received().front(), concat({ascii("QV-Net"), {0x09, 0x07}, ascii(" Read Data")}));
    EXPECT_TRUE(formQ->Timer2->isActive());
    // Traced through the cases below: type 315 gives a 2000 ms period and type 324 gives 4000 ms,
    // each with a matching caption.
    EXPECT_EQ(formQ->Timer2->interval(), GetParam().periodMs);
    EXPECT_EQ(formQ->RadioButton1->text(), GetParam().caption);

    // Timer2 stops within the click itself, while the switch back to RadioButton2 goes through
    // Timer5, which must also run out.
    formQ->SpeedButton2->click(); // "Programming": reading stops at once, the switch follows
    EXPECT_FALSE(formQ->Timer2->isActive());
    EXPECT_TRUE(formQ->RadioButton2->isChecked());
    EXPECT_TRUE(formQ->Timer5->isActive());
    EXPECT_TRUE(waitIdle(formQ->Timer5, 1000));
}

// Every way of ending repeated reading leaves "Single" with a usable Button10, also when the
// LED had already gone out (so no LED timer would bring the button back later).
TEST_F(TransactionsTest, EveryStopOfRepeatedReadingGivesBackButton10) {
    // Each stopper runs after repeated reading has been restarted, so every way of stopping is
    // checked from the same state.
    const std::pair<const char*, std::function<void()>> stoppers[] = {
        {"Query", [this] { formQ->Button9->click(); }},
        {"TS off", [this] { formQ->TS_off_Gomb(); }},
        {"Store", [this] { formQ->Store_Output_Selector_gomb(); }},
        {"Programming", [this] { formQ->SpeedButton2->click(); }},
        {"Read Only", [this] { formQ->SpeedButton1->click(); }},
    };
    for (const auto& [name, stop] : stoppers) {
        SCOPED_TRACE(name);
        // Once the "Programming" stopper has run, the radio buttons are hidden, so the next pass
        // starts reading through Single_Continous instead of a click.
        if (formQ->RadioButton1->isVisible()) {
            formQ->RadioButton1->click();
            ASSERT_TRUE(processEventsUntil([this] { return !peer->received().empty(); }, 3000));
        } else { // Programming Mode hides the radio buttons: start it as the click would
            formQ->RadioButton1->setChecked(true);
            formQ->Single_Continous();
        }
        ASSERT_TRUE(waitIdle(formQ->Timer4));
        // Waiting for the LED timer to run out means no Timer3 remains to re-enable Button10, so
        // the stopper alone must do it.
        ASSERT_TRUE(waitIdle(formQ->Timer3, 3000)); // the LED is out, Timer2 still runs
        ASSERT_TRUE(formQ->Timer2->isActive());
        ASSERT_FALSE(formQ->Button10->isEnabled());
        stop();
        ASSERT_TRUE(processEventsUntil(
            [this] { return !formQ->Timer1->isActive() && !formQ->Timer3->isActive() && !formQ->Timer5->isActive(); },
            3000));
        EXPECT_FALSE(formQ->Timer2->isActive());
        EXPECT_TRUE(formQ->RadioButton2->isChecked());
        EXPECT_TRUE(formQ->Button10->isEnabled()) << formQ->Button10->text().toStdString();
        // Without this, the next pass's wait for a non-empty received list would pass at once on
        // this pass's frames.
        peer->device().clearReceived();
    }
}

// Test names use the type number, such as
// Types/RepeatedReading/PeriodFollowsTheTypeRowUntilAModeButtonStopsIt/315.
INSTANTIATE_TEST_SUITE_P(Types, RepeatedReading,
                         ::testing::Values(RepetitionCase{315, 2000, "Repetition Time 2 sec"},
                                           RepetitionCase{324, 4000, "Repetition Time 4 sec"}),
                         [](const auto& testInfo) { return std::to_string(testInfo.param.type); });

} // namespace
} // namespace tervane::testsupport
