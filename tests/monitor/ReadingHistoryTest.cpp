// The window's history of readings: the 24-hour span, the hard cap, pruning after gaps and a
// clock set back, the alarm counts, and the CSV export pinned against hand-written text.

#include "monitor/ReadingCsv.h"
#include "monitor/ReadingHistory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace tervane::monitor;
using namespace std::chrono_literals;
using TimePoint = std::chrono::system_clock::time_point;

namespace {

const TimePoint kStart{1'700'000'000'123ms}; // 2023-11-14 22:13:20.123 UTC

Reading at(TimePoint time, std::vector<Alarm> alarms = {}) {
    Reading r;
    r.time = time;
    r.answered = true;
    r.alarms = std::move(alarms);
    return r;
}

TEST(ReadingHistory, KeepsExactlyTheLast24HoursAtTheFastestRepeatPeriod) {
    EXPECT_EQ(ReadingHistory::kDefaultMaxReadings, 43'200u);
    ReadingHistory history;
    // 25 hours of readings every 2 s: the first hour goes, 24 h remain and fill the cap exactly.
    const int count = 25 * 3600 / 2;
    for (int i = 0; i < count; ++i) history.add(at(kStart + i * 2s));
    ASSERT_EQ(history.size(), 43'200u);
    EXPECT_EQ(history.readings().back().time - history.readings().front().time, 24h - 2s);

    // Every 4 s the span binds, not the cap: half as many.
    ReadingHistory slow;
    for (int i = 0; i < count / 2; ++i) slow.add(at(kStart + i * 4s));
    EXPECT_EQ(slow.size(), 21'600u);
}

TEST(ReadingHistory, DropsWhatAGapLeftBehindAndHoldsTheCapWhenTheClockGoesBack) {
    ReadingHistory history(24h, 5);
    history.add(at(kStart));
    history.add(at(kStart + 1h));
    history.add(at(kStart + 2h));
    history.add(at(kStart + 25h + 30min)); // the first two are now more than 24 h old
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history.readings().front().time, kStart + 2h);

    // Set back by a day: the times no longer tell age, the cap still holds.
    for (int i = 0; i < 10; ++i) history.add(at(kStart - 24h + i * 1s));
    EXPECT_EQ(history.size(), 5u);
    EXPECT_EQ(history.readings().back().time, kStart - 24h + 9s);

    // A reading a whole span after the newest leaves only itself.
    history.add(at(kStart + 72h));
    EXPECT_EQ(history.size(), 1u);
}

TEST(ReadingHistory, CountsTheAlarmsOfTheKeptReadings) {
    ReadingHistory history(1h);
    history.add(at(kStart, {Alarm::NoAnswer}));
    history.add(at(kStart + 1min, {Alarm::Unlocked, Alarm::TsInputError}));
    history.add(at(kStart + 2min, {Alarm::Unlocked}));
    auto counts = history.alarmCounts();
    EXPECT_EQ(counts[static_cast<std::size_t>(Alarm::NoAnswer)], 1u);
    EXPECT_EQ(counts[static_cast<std::size_t>(Alarm::Unlocked)], 2u);
    EXPECT_EQ(counts[static_cast<std::size_t>(Alarm::TsInputError)], 1u);
    history.add(at(kStart + 60min + 30s)); // the no-answer reading leaves the span, and its count
    counts = history.alarmCounts();
    EXPECT_EQ(counts[static_cast<std::size_t>(Alarm::NoAnswer)], 0u);
    EXPECT_EQ(counts[static_cast<std::size_t>(Alarm::Unlocked)], 2u);
}

class ReadingCsv : public ::testing::Test {
protected:
    // A fixed zone without a tz database: one hour east of UTC.
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        m_previous = tz ? std::optional<std::string>(tz) : std::nullopt;
        setenv("TZ", "CET-1", 1);
        tzset();
    }
    void TearDown() override {
        if (m_previous) setenv("TZ", m_previous->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> m_previous;
};

TEST_F(ReadingCsv, WritesTheWatchFieldsWithEmptyFieldsForAbsentValues) {
    const ReadingRequest request{kStart, "127.0.0.1", 56788, 2, 0.012};
    Reading healthy = readingWithoutAnswer(request, "", {});
    healthy.answered = true;
    healthy.alarms.clear();
    healthy.temperatureC = 55;
    healthy.rfLevelText = "RF Level:  122.5 dBuV";
    healthy.rfLevelDbuv = 122.5;
    healthy.qamLocked = true;
    healthy.tsInputState = 3;
    healthy.tsInputText = "TS Input: 188 Byte/Packet";
    healthy.inserterText = "Null Packet Inserter Switched Off";

    Reading faulty = healthy;
    faulty.time = kStart + 2'005ms;
    faulty.temperatureC = -3;
    faulty.rfLevelText = "RF Level: 93.4 dBuV   (Code: 88)";
    faulty.rfLevelDbuv = 93.41234;
    faulty.qamLocked = false;
    faulty.tsInputState = 0;
    faulty.tsInputText = "Input TS Error !";
    faulty.inserterOn = true;
    faulty.inserterText = "Null Packet Inserter Working !";
    faulty.alarms = {Alarm::Unlocked, Alarm::TsInputError};

    Reading low = healthy;
    low.time = kStart + 4s;
    low.rfLevelText = "RF Level:  Error found!";
    low.rfLevelDbuv.reset();

    const Reading silent = readingWithoutAnswer({kStart + 6s, "127.0.0.1", 56788, 2, 0.3}, kNoAnswerMessage, {});

    const std::vector<Reading> readings = {healthy, faulty, low, silent};
    EXPECT_EQ(readingsCsv(readings),
              "time,address,port,module,answered,error,temperature_c,rf_level_text,rf_level_dbuv,qam_locked,"
              "ts_input_state,ts_input_text,inserter_on,inserter_text,alarms\r\n"
              "2023-11-14T23:13:20.123+01:00,127.0.0.1,56788,2,true,,55,RF Level:  122.5 dBuV,122.5,true,3,"
              "TS Input: 188 Byte/Packet,false,Null Packet Inserter Switched Off,\r\n"
              "2023-11-14T23:13:22.128+01:00,127.0.0.1,56788,2,true,,-3,RF Level: 93.4 dBuV   (Code: 88),93.41234,"
              "false,0,Input TS Error !,true,Null Packet Inserter Working !,unlocked;ts_input_error\r\n"
              "2023-11-14T23:13:24.123+01:00,127.0.0.1,56788,2,true,,55,RF Level:  Error found!,,true,3,"
              "TS Input: 188 Byte/Packet,false,Null Packet Inserter Switched Off,\r\n"
              "2023-11-14T23:13:26.123+01:00,127.0.0.1,56788,2,false,"
              "Not found device !   Device answer not received !,,,,,,,,,no_answer\r\n");
}

TEST_F(ReadingCsv, QuotesFieldsWithCommasQuotesAndLineBreaks) {
    Reading r = readingWithoutAnswer({kStart, "127.0.0.1", 9, 1, 0}, "said \"no\", then\r\nnothing", {});
    EXPECT_EQ(readingCsvLine(r), "2023-11-14T23:13:20.123+01:00,127.0.0.1,9,1,false,"
                                 "\"said \"\"no\"\", then\r\nnothing\",,,,,,,,,no_answer\r\n");
}

} // namespace
