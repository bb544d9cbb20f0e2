/*
 * Unit tests for the link layer below the window, run without sockets or timers on bytes built by
 * hand. They cover parseStatusReply reading fields at fixed offsets of a 25-byte reply, and
 * ReplyBuffer keeping its bytes across stores. They also cover ControlExchange::arrive deciding,
 * per operation state, whether a datagram is copied into the buffer, which answer timer it
 * shortens and to what. The last check is isSamplingAnswer's length-and-head test. The dispatch
 * table is parameterised, so every listed OperationState, plus one value outside the enum, goes
 * through the same checks.
 */
#include "link/AnswerChecks.h"
#include "link/ControlExchange.h"
#include "link/ReplyBuffer.h"
#include "link/StatusReply.h"

#include <gtest/gtest.h>

using namespace tervane::link;

TEST(StatusReply, ReadsTypeSerialAndVersionBigEndian) {
    // Offsets in this 25-byte reply: head at 0 to 5, input mask at 8, type 0x01 0x44 at 16 and 17
    // read high byte first (1*256+68 = 324), serial 0x12 0x34 at 18 and 19, version major at 23
    // and minor at 24.
    std::vector<std::uint8_t> reply = {'Q', 'V', '-', 'N',  'e',  't',  0,    0, 0x04, 0, 0, 0, 0,
                                       0,   0,   0,   0x01, 0x44, 0x12, 0x34, 0, 0,    0, 2, 7};
    const StatusReply r = parseStatusReply(reply);
    EXPECT_TRUE(r.knownHead);
    EXPECT_EQ(r.inputMask, 4);
    EXPECT_EQ(r.typeCode, 324);
    EXPECT_EQ(r.serial, 0x1234);
    EXPECT_EQ(r.versionMajor, 2);
    EXPECT_EQ(r.versionMinor, 7);
    // Only the first byte changes, to lower case, and the head is no longer known, so the head
    // comparison is case-sensitive.
    reply[0] = 'q';
    EXPECT_FALSE(parseStatusReply(reply).knownHead);
}

TEST(StatusReply, AShortReplyLeavesTheOlderBufferBytesToBeRead) {
    ReplyBuffer buffer;
    std::vector<std::uint8_t> full(25, 0);
    std::copy_n("QV-Net", 6, full.begin());
    full[16] = 0x01;
    full[17] = 0x36; // 310
    buffer.store(full);
    buffer.store(std::vector<std::uint8_t>{'Q', 'V', '-', 'N', 'e', 't', 0, 0, 2});
    // The second store overwrites only the first nine bytes; length follows the newest store,
    // while bytes() still spans the older reply's offsets 16 and 17.
    EXPECT_EQ(buffer.length(), 9u);
    const StatusReply r = parseStatusReply(buffer.bytes());
    EXPECT_EQ(r.inputMask, 2);
    EXPECT_EQ(r.typeCode, 310); // left over from the earlier reply
}

TEST(StatusReply, NeverReadsOutsideATinySpan) {
    const std::vector<std::uint8_t> tiny = {'Q', 'V'};
    const StatusReply r = parseStatusReply(tiny);
    // Two bytes are too few for the head or any field, so the parse reports an unknown head and
    // leaves the type at 0 instead of reading past the span.
    EXPECT_FALSE(r.knownHead);
    EXPECT_EQ(r.typeCode, 0);
}

TEST(ReplyBuffer, GrowsForALongAnswerAndKeepsItWhole) {
    ReplyBuffer buffer;
    std::vector<std::uint8_t> big(7000, 0x5A);
    buffer.store(big);
    // Both views keep all 7000 bytes: the buffer grows to fit a long answer rather than cutting
    // it.
    EXPECT_EQ(buffer.bytes().size(), 7000u);
    EXPECT_EQ(buffer.answer().size(), 7000u);
}

// One row per state: whether the arrival is accepted and copied into the buffer, the shortened
// wait expected on Timer1 or Timer4 (empty where that timer is not the one named), and the state
// afterwards, empty meaning unchanged.
struct DispatchRow {
    OperationState state;
    bool accept;
    std::optional<int> timer1;
    std::optional<int> timer4;
    std::optional<OperationState> next;
};

class ReceiveDispatchTable : public ::testing::TestWithParam<DispatchRow> {};

// An arriving datagram in each operation state: copied and counted or dropped, which timer is
// shortened to what, and the state after it.
TEST_P(ReceiveDispatchTable, ActsAsTheStateSays) {
    const DispatchRow row = GetParam();
    OperationState state = row.state;
    ReplyBuffer buffer;
    // The exchange is built over the local state variable, so a transition can show in the last
    // check only through that variable.
    ControlExchange exchange(state, buffer);
    const std::vector<std::uint8_t> answer = {'Q', 'V', '-', 'N', 'e', 't', 1, 2, 3};
    const Arrival a = exchange.arrive(answer);
    EXPECT_EQ(a.accepted, row.accept);
    EXPECT_EQ(buffer.length(), row.accept ? answer.size() : 0u);
    // The wait is compared only when the arrival names that timer, so a row expecting 200 on
    // Timer1 fails if the arrival picked Timer4 or no timer.
    EXPECT_EQ(a.timer == AnswerTimer::Timer1 ? a.shortenedWaitMs : std::nullopt, row.timer1);
    EXPECT_EQ(a.timer == AnswerTimer::Timer4 ? a.shortenedWaitMs : std::nullopt, row.timer4);
    EXPECT_EQ(state, row.next.value_or(row.state));
}

INSTANTIATE_TEST_SUITE_P(
    EveryState, ReceiveDispatchTable,
    ::testing::Values(DispatchRow{OperationState::Idle, false, {}, {}, {}},
                      DispatchRow{OperationState::Reset, false, {}, {}, {}},
                      DispatchRow{OperationState::Query, true, 200, {}, {}},
                      DispatchRow{OperationState::InputSelectorStep1, true, 20, {}, {}},
                      DispatchRow{OperationState::InputSelectorStep2, true, {}, {}, {}},
                      DispatchRow{OperationState::TsOff, true, {}, {}, {}},
                      DispatchRow{OperationState::StoreOutputSelector, true, {}, {}, {}},
                      DispatchRow{OperationState::ReadDataSent, true, {}, 20, OperationState::ReadDataAnswered},
                      DispatchRow{OperationState::ReadDataAnswered, false, {}, {}, {}},
                      DispatchRow{OperationState::LoadDataSent, true, {}, 20, OperationState::LoadDataAnswered},
                      DispatchRow{OperationState::LoadDataAnswered, false, {}, {}, {}},
                      DispatchRow{static_cast<OperationState>(55), false, {}, {}, {}}),
    [](const ::testing::TestParamInfo<DispatchRow>& testInfo) {
        // Test names come from the numeric state, so the value outside the enum shows as State55.
        return "State" + std::to_string(static_cast<int>(testInfo.param.state));
    });

// Exactly 25 bytes with the right head: a changed head byte, 26 bytes or 24 bytes are each
// refused.
TEST(ReceiveDispatch, OnlyA25ByteDatagramWithTheHeadIsTheSamplingAnswer) {
    std::vector<std::uint8_t> answer(25, 0);
    std::copy_n("QV-Net", 6, answer.begin());
    EXPECT_TRUE(isSamplingAnswer(answer));
    answer[1] = 'X';
    EXPECT_FALSE(isSamplingAnswer(answer));
    answer[1] = 'V';
    answer.push_back(0);
    EXPECT_FALSE(isSamplingAnswer(answer));
    answer.resize(24);
    EXPECT_FALSE(isSamplingAnswer(answer));
}
