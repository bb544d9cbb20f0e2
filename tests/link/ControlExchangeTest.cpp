// The command road without sockets or clocks: each scenario starts a command, lets datagrams
// (written out by hand from the documented formats) arrive, fires the waiting timer and reads
// the outcome the window and tervanectl both show.
#include "link/ControlExchange.h"
#include "support/DocumentedDatagrams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tervane::link;
using namespace tervane::testsupport;

namespace {

// A 25-byte status reply: input mask 4 (input 3), type 324 (0x0144), serial 0x1234, version 2.7.
const Bytes kStatusReply =
    concat({ascii("QV-Net"), {0, 0, 0x04, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x44, 0x12, 0x34, 0, 0, 0, 2, 7}});

// Builds a zero-filled answer of the given size with the head text copied over its first bytes, so
// readback(1032) is the six head letters followed by 1026 zeros. The size must be at least the
// head's length, because std::copy writes head.size() bytes from the start of the vector.
Bytes readback(std::size_t size, const std::string& head = "QV-Net") {
    Bytes b(size, 0);
    std::copy(head.begin(), head.end(), b.begin());
    return b;
}

// The exchange writes the operation state and fills the reply buffer held here, which is why the
// tests read road.state and road.buffer after its calls. state and buffer are declared before
// exchange, so they are constructed before the exchange is given them.
struct Road {
    // The default rule takes a status reply once it reaches type and serial; only the command-line
    // scenario passes WholeReply.
    explicit Road(ControlExchange::StatusLength rule = ControlExchange::StatusLength::TypeAndSerial)
        : exchange(state, buffer, rule) {}
    OperationState state = OperationState::Idle;
    ReplyBuffer buffer;
    ControlExchange exchange;
};

// In kStatusReply, bytes 16–17 (0x01, 0x44) give type 324, 18–19 (0x12, 0x34) give serial 0x1234,
// byte 8 is the mask and bytes 23–24 the version. Query waits 500 ms on Timer1, and an accepted
// arrival cuts that to 200 ms.
TEST(ControlExchange, QueryAnsweredIsHandled200MsAfterArrivalAndDecoded) {
    Road road;
    const CommandStart query = road.exchange.startQuery();
    EXPECT_EQ(query.datagram, queryRequest());
    EXPECT_EQ(query.timer, AnswerTimer::Timer1);
    EXPECT_EQ(query.waitMs, 500);
    EXPECT_EQ(road.state, OperationState::Query);

    // arrive only records the answer and shortens the running wait; no verdict is reached until
    // the timer fires.
    const Arrival a = road.exchange.arrive(kStatusReply);
    EXPECT_TRUE(a.accepted);
    EXPECT_EQ(a.timer, AnswerTimer::Timer1);
    EXPECT_EQ(a.shortenedWaitMs, 200);

    // The verdict is decided here from the buffered bytes. Query has no second step, so there is
    // no follow-up, and the outcome asks for the server to be released.
    const ExchangeOutcome o = road.exchange.timerFired(AnswerTimer::Timer1);
    EXPECT_EQ(o.verdict, Verdict::StatusReply);
    EXPECT_EQ(o.statusText, "Comment:");
    EXPECT_TRUE(o.completionText.empty());
    EXPECT_EQ(o.lamp, Lamp::Off);
    EXPECT_TRUE(o.releaseServer);
    EXPECT_FALSE(o.followUp);
    ASSERT_TRUE(o.reply);
    EXPECT_EQ(o.reply->typeCode, 324);
    EXPECT_EQ(o.reply->serial, 0x1234);
    EXPECT_EQ(o.reply->inputMask, 4);
    EXPECT_EQ(o.reply->versionMajor, 2);
    EXPECT_EQ(o.reply->versionMinor, 7);
}

// With no arrival before the timer fires, the verdict is NoAnswer. The wording and lamp follow the
// timer: Timer1 turns the warning lamp on, while Timer4 gives the longer text and leaves the lamp
// alone.
TEST(ControlExchange, SilenceIsNoAnswerInTheWordsOfEachTimer) {
    Road road;
    (void)road.exchange.startTsOff();
    ExchangeOutcome o = road.exchange.timerFired(AnswerTimer::Timer1);
    EXPECT_EQ(o.verdict, Verdict::NoAnswer);
    EXPECT_EQ(o.statusText, "Device answer not received !");
    EXPECT_EQ(o.lamp, Lamp::Warning);
    EXPECT_FALSE(o.reply);

    // An answer to the previous command does not count for the next one.
    (void)road.exchange.startReadData();
    (void)road.exchange.arrive(readback(1032));
    (void)road.exchange.startReadData();
    // The second startReadData discards the 1032-byte answer to the first one, so Timer4 finds
    // nothing to judge.
    o = road.exchange.timerFired(AnswerTimer::Timer4);
    EXPECT_EQ(o.verdict, Verdict::NoAnswer);
    EXPECT_EQ(o.statusText, "Not found device !   Device answer not received !");
    EXPECT_EQ(o.lamp, Lamp::Unchanged);
}

TEST(ControlExchange, InputSelectorSendsStepTwoWithTheLastMaskAfterStepOneIsAnswered) {
    Road road;
    // Only the low four bits are sent: 0x18 & 0x0F = 0x08. A step-1 answer cuts the 300 ms wait to
    // 20 ms.
    const CommandStart step1 = road.exchange.startInputSelector(0x18); // only the low four bits go out
    EXPECT_EQ(step1.datagram, selectStep1(0x08));
    EXPECT_EQ(step1.waitMs, 300);
    EXPECT_EQ(road.exchange.arrive(kStatusReply).shortenedWaitMs, 20);

    // The second argument is the latest mask. Step 2 carries its low four bits (0x12 gives 0x02),
    // moves the state to InputSelectorStep2 and empties the buffer.
    const ExchangeOutcome answered = road.exchange.timerFired(AnswerTimer::Timer1, 0x12);
    EXPECT_EQ(answered.verdict, Verdict::StatusReply);
    EXPECT_EQ(answered.statusText, "Comment:");
    EXPECT_TRUE(answered.completionText.empty());
    ASSERT_TRUE(answered.followUp);
    EXPECT_EQ(answered.followUp->datagram, selectStep2(0x02));
    EXPECT_EQ(answered.followUp->state, OperationState::InputSelectorStep2);
    EXPECT_EQ(answered.followUp->waitMs, 300);
    EXPECT_EQ(road.state, OperationState::InputSelectorStep2);
    EXPECT_EQ(road.buffer.length(), 0u); // step 2 waits for an answer of its own

    const Arrival a = road.exchange.arrive(kStatusReply);
    EXPECT_TRUE(a.accepted);
    EXPECT_FALSE(a.shortenedWaitMs); // the timer keeps its 300 ms
    // Step 2's own answer is what yields the completion text; no third step follows.
    const ExchangeOutcome done = road.exchange.timerFired(AnswerTimer::Timer1, 0x12);
    EXPECT_EQ(done.completionText, "Output Selector setting process successfully finished.");
    EXPECT_FALSE(done.followUp);

    // Step 1 unanswered: no second step.
    (void)road.exchange.startInputSelector(1);
    // Without a step-1 arrival, Timer1 yields no follow-up, so step 2 is never sent.
    EXPECT_FALSE(road.exchange.timerFired(AnswerTimer::Timer1, 1).followUp);
}

// Store and TS off each end on Timer1 with their own completion text once answered.
TEST(ControlExchange, StoreAndTsOffNameTheirCompletion) {
    Road road;
    EXPECT_EQ(road.exchange.startStoreOutputSelector().datagram, storeRequest());
    (void)road.exchange.arrive(kStatusReply);
    EXPECT_EQ(road.exchange.timerFired(AnswerTimer::Timer1).completionText,
              "Store Output Selector Position process succesfully finished.");
    EXPECT_EQ(road.exchange.startTsOff().datagram, tsOffRequest());
    (void)road.exchange.arrive(kStatusReply);
    EXPECT_EQ(road.exchange.timerFired(AnswerTimer::Timer1).completionText,
              "Switched off transport stream transmitting !");
}

TEST(ControlExchange, AStatusReplyWithoutHeadOrTooShortIsNoDevice) {
    Road window;
    (void)window.exchange.startQuery();
    Bytes foreign = kStatusReply;
    // Changing only the second head byte is enough for WrongHead, even though the size is right.
    foreign[1] = 'X';
    (void)window.exchange.arrive(foreign);
    ExchangeOutcome o = window.exchange.timerFired(AnswerTimer::Timer1);
    EXPECT_EQ(o.verdict, Verdict::UnknownMessage);
    EXPECT_EQ(o.fault, AnswerFault::WrongHead);
    EXPECT_EQ(o.statusText, "Unknown Message !");
    EXPECT_EQ(o.lamp, Lamp::Warning);
    EXPECT_FALSE(o.reply);

    // The window reads a short reply over the older bytes, but only one long enough for type
    // and serial (20 bytes) is a device.
    (void)window.exchange.startQuery();
    (void)window.exchange.arrive(kStatusReply);
    (void)window.exchange.timerFired(AnswerTimer::Timer1);
    (void)window.exchange.startQuery();
    (void)window.exchange.arrive(Bytes(kStatusReply.begin(), kStatusReply.begin() + 19));
    // 19 bytes stops one short of the serial's low byte at index 19. The verdict is TooShort even
    // though the earlier 25-byte reply still lies in the buffer.
    o = window.exchange.timerFired(AnswerTimer::Timer1);
    EXPECT_EQ(o.verdict, Verdict::UnknownMessage);
    EXPECT_EQ(o.fault, AnswerFault::TooShort);
    Bytes shorter(kStatusReply.begin(), kStatusReply.begin() + 20);
    // A 20-byte reply reaches the serial, and its low byte 0x35 makes the serial 0x1235. Bytes
    // 20–24 are not overwritten, so the version is read from the previous reply.
    shorter[19] = 0x35;
    (void)window.exchange.startQuery();
    (void)window.exchange.arrive(shorter);
    o = window.exchange.timerFired(AnswerTimer::Timer1);
    ASSERT_EQ(o.verdict, Verdict::StatusReply);
    EXPECT_EQ(o.reply->serial, 0x1235);
    EXPECT_EQ(o.reply->versionMinor, 7); // left in the buffer by the earlier reply

    // The command line takes only a whole reply.
    Road cli(ControlExchange::StatusLength::WholeReply);
    (void)cli.exchange.startQuery();
    (void)cli.exchange.arrive(shorter);
    // Under WholeReply the same 20 bytes are refused, and answerSize reports the 20 that arrived.
    o = cli.exchange.timerFired(AnswerTimer::Timer1);
    EXPECT_EQ(o.verdict, Verdict::UnknownMessage);
    EXPECT_EQ(o.fault, AnswerFault::TooShort);
    EXPECT_EQ(o.answerSize, 20u);
}

// Read Data waits 300 ms on Timer4 and accepts exactly 1032 bytes. 1031 and 1033 give SizeError,
// and the right size with a foreign head gives UnknownMessage.
TEST(ControlExchange, ReadDataTakesOnlyAWhole1032ByteReadback) {
    Road road;
    const CommandStart read = road.exchange.startReadData();
    EXPECT_EQ(read.datagram, readDataRequest());
    EXPECT_EQ(read.timer, AnswerTimer::Timer4);
    EXPECT_EQ(read.waitMs, 300);

    const Arrival a = road.exchange.arrive(readback(1032));
    EXPECT_EQ(a.timer, AnswerTimer::Timer4);
    EXPECT_EQ(a.shortenedWaitMs, 20);
    EXPECT_EQ(road.state, OperationState::ReadDataAnswered);
    // After the first answer the state is ReadDataAnswered. A later arrival is refused and leaves
    // answerSize at 1032.
    EXPECT_FALSE(road.exchange.arrive(readback(7)).accepted); // a duplicate is dropped, not counted
    ExchangeOutcome o = road.exchange.timerFired(AnswerTimer::Timer4);
    EXPECT_EQ(o.verdict, Verdict::Readback);
    EXPECT_TRUE(o.statusText.empty());
    EXPECT_EQ(o.answerSize, 1032u);

    for (std::size_t size : {1031u, 1033u}) {
        (void)road.exchange.startReadData();
        (void)road.exchange.arrive(readback(size));
        o = road.exchange.timerFired(AnswerTimer::Timer4);
        EXPECT_EQ(o.verdict, Verdict::SizeError) << size;
        EXPECT_EQ(o.statusText, "Unknown message ! (Size Error)");
    }
    (void)road.exchange.startReadData();
    (void)road.exchange.arrive(readback(1032, "QX-Net"));
    o = road.exchange.timerFired(AnswerTimer::Timer4);
    EXPECT_EQ(o.verdict, Verdict::UnknownMessage);
    EXPECT_EQ(o.statusText, "Unknown Message !");
}

TEST(ControlExchange, LoadDataIsProgrammedOnlyWithAWholeAcknowledgementWithTheHead) {
    Road road;
    const Bytes image(1000, 0xA5);
    const CommandStart load = road.exchange.startLoadData(3, image);
    // 42-byte head plus 1000-byte image gives 1042; the image starts at index 42.
    ASSERT_EQ(load.datagram.size(), 1042u);
    EXPECT_EQ(Bytes(load.datagram.begin(), load.datagram.begin() + 42), loadDataHead(3));
    EXPECT_EQ(load.datagram[42], 0xA5);
    EXPECT_EQ(load.timer, AnswerTimer::Timer4);

    // The acknowledgement must be exactly 25 bytes and start with the head. 24 or 26 bytes give
    // WrongSize, and a foreign head gives WrongHead; each aborts with the same status text and log
    // line.
    EXPECT_EQ(road.exchange.arrive(readback(25)).shortenedWaitMs, 20);
    ExchangeOutcome o = road.exchange.timerFired(AnswerTimer::Timer4);
    EXPECT_EQ(o.verdict, Verdict::Programmed);
    EXPECT_EQ(o.statusText, "Device Programming process succesfully finished.");
    EXPECT_TRUE(o.logLine.empty());

    struct Case {
        Bytes answer;
        AnswerFault fault;
    };
    for (const Case& c : {Case{readback(26), AnswerFault::WrongSize}, Case{readback(24), AnswerFault::WrongSize},
                          Case{readback(25, "QX-Net"), AnswerFault::WrongHead}}) {
        (void)road.exchange.startLoadData(1, image);
        (void)road.exchange.arrive(c.answer);
        o = road.exchange.timerFired(AnswerTimer::Timer4);
        EXPECT_EQ(o.verdict, Verdict::ProgrammingAborted) << c.answer.size();
        EXPECT_EQ(o.fault, c.fault);
        EXPECT_EQ(o.statusText, "Device Programming process aborted !");
        EXPECT_EQ(o.logLine, " Device answer not received !");
    }
}

// Reset waits 5000 ms and refuses every arrival, so Timer1 always ends it with ResetFinished. It
// keeps the server and leaves the lamp unchanged.
TEST(ControlExchange, ResetIsAFiveSecondLockThatEndsWhateverTheDeviceSends) {
    Road road;
    const CommandStart reset = road.exchange.startReset();
    EXPECT_EQ(reset.datagram, resetRequest());
    EXPECT_TRUE(reset.resetLock);
    EXPECT_EQ(reset.waitMs, 5000);
    EXPECT_FALSE(road.exchange.arrive(kStatusReply).accepted);
    const ExchangeOutcome o = road.exchange.timerFired(AnswerTimer::Timer1);
    EXPECT_EQ(o.verdict, Verdict::ResetFinished);
    EXPECT_EQ(o.statusText, "Reset process finished !");
    EXPECT_FALSE(o.releaseServer);
    EXPECT_EQ(o.lamp, Lamp::Unchanged);
}

TEST(ControlExchange, ATimerOutlivingItsCommandJudgesByTheCurrentState) {
    // A Query's Timer1 still runs when Read Data is sent; Timer4 later fires in a Timer1 state.
    Road road;
    (void)road.exchange.startQuery();
    (void)road.exchange.arrive(kStatusReply);
    // A timer that does not belong to the current state yields Nothing.
    EXPECT_EQ(road.exchange.timerFired(AnswerTimer::Timer4).verdict, Verdict::Nothing);
    (void)road.exchange.startReadData();
    (void)road.exchange.arrive(readback(1032));
    // The 1032-byte readback has the head and more than 20 bytes, so in Timer1's hands it decodes
    // as a status reply. No follow-up or completion text comes from Read Data.
    const ExchangeOutcome o = road.exchange.timerFired(AnswerTimer::Timer1);
    EXPECT_EQ(o.verdict, Verdict::StatusReply); // read as a status reply, as the window always has
    EXPECT_FALSE(o.followUp);
    EXPECT_TRUE(o.completionText.empty());
}

} // namespace
