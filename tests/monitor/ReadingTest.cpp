// A reading decoded from hand-written read-back answers, and the alarms it raises.

#include "monitor/Reading.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tervane::monitor;

namespace {

// "QV-Net", a 32-byte head and module 1's block with these bytes set (offsets in the block).
std::vector<std::uint8_t> answer(std::initializer_list<std::pair<std::size_t, std::uint8_t>> block) {
    // The whole answer is 1032 zero bytes; the size check below rejects 1031 of them.
    std::vector<std::uint8_t> a(1032, 0);
    const char* head = "QV-Net";
    // Only the six characters are copied, without the terminator, so the rest of the head stays
    // zero.
    for (int i = 0; i < 6; ++i) a[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(head[i]);
    // Offsets count from byte 32, where module 1's block starts, so a block offset past the
    // block's end lands in a later module's block.
    for (auto [offset, value] : block) a[32 + offset] = value;
    return a;
}

// Type 12 (quad, level in dBuV with a half-dB bit): 55 C, 122.5 dBuV, locked, TS 188, inserter off.
const std::vector<std::uint8_t> kHealthy =
    answer({{125, 12}, {1, 55}, {3, 0xFA}, {4, 1}, {18, 1}, {83, 3}, {375, 12}}); // 375: module 2 type

TEST(Reading, DecodesTheLiveStatusOfAHandWrittenAnswer) {
    Reading r;
    // Module number 1 selects the block written by answer().
    decodeReadingAnswer(kHealthy, 1, r);
    ASSERT_TRUE(r.answered) << r.failure;
    EXPECT_EQ(r.typeIndex, 12);
    EXPECT_TRUE(r.quad);
    EXPECT_EQ(r.temperatureC, 55);
    EXPECT_EQ(r.rfLevelText, "RF Level:  122.5 dBuV");
    ASSERT_TRUE(r.rfLevelDbuv);
    EXPECT_DOUBLE_EQ(*r.rfLevelDbuv, 122.5);
    EXPECT_TRUE(r.qamLocked);
    EXPECT_EQ(r.tsInputState, 3);
    EXPECT_EQ(r.tsInputText, "TS Input: 188 Byte/Packet");
    EXPECT_EQ(r.inserterText, "Null Packet Inserter Switched Off");
    // With no thresholds given, a locked reading with a good TS input raises no alarm at all.
    EXPECT_TRUE(raisedAlarms(r, {}).empty());
}

// Three answers are rejected in turn, in the order checked here: wrong size, wrong head, then a
// missing module. Each one sets its own failure text.
TEST(Reading, AnswersThatAreNotAWholeReadbackGiveNoAnswerWithTheWindowsMessage) {
    Reading r;
    std::vector<std::uint8_t> shortAnswer(kHealthy.begin(), kHealthy.end() - 1);
    decodeReadingAnswer(shortAnswer, 1, r);
    EXPECT_FALSE(r.answered);
    EXPECT_EQ(r.failure, "Unknown message ! (Size Error): 1031 bytes");

    std::vector<std::uint8_t> wrongHead = kHealthy;
    // Replaces the 'V' of "QV-Net", which keeps the size right but breaks the head.
    wrongHead[1] = 'X';
    decodeReadingAnswer(wrongHead, 1, r);
    EXPECT_FALSE(r.answered);
    EXPECT_EQ(r.failure, "Unknown Message !");

    // With 0xFF at the block's first byte the module counts as absent.
    decodeReadingAnswer(answer({{0, 0xFF}}), 1, r);
    EXPECT_FALSE(r.answered);
    EXPECT_EQ(r.failure, "QAM Module - 1 not found !");
    // An unanswered reading raises only NoAnswer, even when both thresholds are set.
    EXPECT_EQ(raisedAlarms(r, {40.0, 120.0}), std::vector<Alarm>{Alarm::NoAnswer});
}

// Thresholds are passed as {maximum temperature, minimum level}, and either may be nullopt to skip
// that check.
TEST(Reading, AlarmsFollowLockTsInputAndTheThresholds) {
    Reading r;
    // Unlocked (up counter set), TS input error, 70 C, RF level error code 2: no dBuV value.
    decodeReadingAnswer(answer({{125, 12}, {1, 70}, {3, 2}, {4, 1}, {18, 1}, {81, 1}, {83, 0}}), 1, r);
    // The answer decodes even though the module reports errors; only the alarms show them.
    ASSERT_TRUE(r.answered);
    EXPECT_FALSE(r.rfLevelDbuv);
    EXPECT_EQ(raisedAlarms(r, {}), (std::vector<Alarm>{Alarm::Unlocked, Alarm::TsInputError}));
    EXPECT_EQ(raisedAlarms(r, {70.0, 100.0}),
              (std::vector<Alarm>{Alarm::Unlocked, Alarm::TsInputError, Alarm::LevelBelow}))
        << "70 C is not above 70 C; a level in error is below any minimum";
    // 70 C is above a 69.5 C maximum, and with no level minimum LevelBelow is not raised.
    EXPECT_EQ(raisedAlarms(r, {69.5, std::nullopt}),
              (std::vector<Alarm>{Alarm::Unlocked, Alarm::TsInputError, Alarm::TemperatureAbove}));

    decodeReadingAnswer(kHealthy, 1, r);
    // Both comparisons are strict: 55 C against a 55 C maximum and 122.5 against a 122.5 minimum
    // raise nothing.
    EXPECT_TRUE(raisedAlarms(r, {55.0, 122.5}).empty()) << "limits themselves raise nothing";
    // A minimum 0.1 dB above the reading is enough to raise LevelBelow.
    EXPECT_EQ(raisedAlarms(r, {std::nullopt, 122.6}), std::vector<Alarm>{Alarm::LevelBelow});
    EXPECT_EQ(alarmName(Alarm::TemperatureAbove), "temperature_above");
}

// The output has the form YYYY-MM-DDTHH:MM:SS.mmm+HH:MM, which is 10 + 1 + 8 + 4 + 6 = 29
// characters. The offset depends on the local zone, so only the positions are checked.
TEST(Reading, TimeIsIso8601WithMillisecondsAndOffset) {
    const std::string t =
        formatIsoTime(std::chrono::system_clock::time_point(std::chrono::milliseconds(1'700'000'000'123)));
    ASSERT_EQ(t.size(), 29u) << t;
    EXPECT_EQ(t.substr(19, 4), ".123");
    EXPECT_TRUE(t[23] == '+' || t[23] == '-');
    EXPECT_EQ(t[10], 'T');
    EXPECT_EQ(t[26], ':');
}

} // namespace
