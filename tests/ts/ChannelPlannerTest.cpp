// The channel planner on hand-computed channels: useful rates, utilisation and verdicts, the
// NCO frequency and symbol-rate word of a row, the order of the rows, and refused inputs.

#include "ts/ChannelPlanner.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tervane::ts::test {
namespace {

constexpr int kQpsk = 0;
constexpr int k64Qam = 3;
constexpr int k256Qam = 5;

Plan plan(std::int64_t bitRate, int packetSize = 188, double headroom = 10.0, int nullShare = 0) {
    const PlanOutcome outcome = planChannel({bitRate, packetSize, headroom, nullShare});
    EXPECT_TRUE(outcome.plan.has_value()) << outcome.error;
    return outcome.plan.value_or(Plan{});
}

const PlanRow* find(const Plan& p, int constellation, std::int32_t rate, bool automatic = false) {
    const auto it = std::find_if(p.rows.begin(), p.rows.end(), [&](const PlanRow& r) {
        return r.constellation == constellation && r.symbolRateKSps == rate && r.automatic == automatic;
    });
    return it == p.rows.end() ? nullptr : &*it;
}

TEST(ChannelPlanner, SixtyFourQamAt6900CarriesThirtyEightMillionUsefulBits) {
    // 6,900,000 x 6 x 188 / 204 = 38,152,941.2
    const Plan p = plan(34'000'000);
    const PlanRow* row = find(p, k64Qam, 6900);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->usefulBitRate, 38'152'941);
    // 34,000,000 / 38,152,941 = 89.1 %: 10.9 % left, more than the 10 % asked for.
    EXPECT_NEAR(row->utilisationPercent, 89.115, 0.01);
    EXPECT_EQ(row->verdict, PlanVerdict::FitsWithHeadroom);
    EXPECT_FALSE(row->removerRequired);
    // The inserter's byte clock is the channel's coded byte rate: 6,900,000 x 6 / 8.
    EXPECT_EQ(row->ncoFrequencyHz, 5'175'000);
    EXPECT_TRUE(row->inserterOn);
    EXPECT_EQ(row->symbolRateWord, 0x75C28Fu);

    const PlanRow* wide = find(p, k256Qam, 6900);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->usefulBitRate, 50'870'588);
}

TEST(ChannelPlanner, ThirtyEightMillionFitsSixtyFourQamOnlyTightAndTwoOhFourPacketsAreNotScaled) {
    const Plan p = plan(38'000'000);
    const PlanRow* row = find(p, k64Qam, 6900);
    ASSERT_NE(row, nullptr);
    EXPECT_NEAR(row->utilisationPercent, 99.6, 0.05);
    EXPECT_EQ(row->verdict, PlanVerdict::FitsTight);

    // 41,400,000 coded bit/s of 204-byte packets fill 64QAM at 6900 exactly: the inserter
    // needs a strictly higher output rate, so exactly full does not fit.
    const Plan exactlyFull = plan(41'400'000, 204); // kept alive: find() points into it
    const PlanRow* full = find(exactlyFull, k64Qam, 6900);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->verdict, PlanVerdict::DoesNotFit);
    const Plan justUnder = plan(41'399'999, 204);
    const PlanRow* under = find(justUnder, k64Qam, 6900);
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->verdict, PlanVerdict::FitsTight);
}

TEST(ChannelPlanner, TheLowestRateWithHeadroomIsTheFirstWholeRateThatLeavesIt) {
    // 34,000,000 x 204 / 188 = 36,893,617 coded bit/s; at 64QAM with 10 % headroom
    // 6832 kS/s gives 36,892,800 (short), 6833 kS/s 36,898,200.
    const Plan p = plan(34'000'000);
    const PlanRow* lowest = find(p, k64Qam, 6833);
    ASSERT_NE(lowest, nullptr);
    EXPECT_EQ(lowest->origin, RateOrigin::LowestWithHeadroom);
    EXPECT_EQ(lowest->verdict, PlanVerdict::FitsWithHeadroom);
    EXPECT_EQ(find(p, k64Qam, 6832), nullptr);
    // Auto follows the stream: 36,893,617 div 6000 = 6148 kS/s, inserter off.
    const PlanRow* automatic = find(p, k64Qam, 6148, true);
    ASSERT_NE(automatic, nullptr);
    EXPECT_FALSE(automatic->inserterOn);
    EXPECT_EQ(automatic->verdict, PlanVerdict::FitsTight);
}

TEST(ChannelPlanner, RatesStayWhereTheInserterClockCanFollow) {
    // The NCO range 950,000..7,100,000 Hz limits QPSK to 3800 kS/s and up, 256QAM to 7100.
    EXPECT_EQ(inserterRateRange(2).low, 3800);
    EXPECT_EQ(inserterRateRange(2).high, 7230);
    EXPECT_EQ(inserterRateRange(6).low, 1267);
    EXPECT_EQ(inserterRateRange(8).low, 950);
    EXPECT_EQ(inserterRateRange(8).high, 7100);
    const Plan p = plan(5'000'000);
    for (const PlanRow& row : p.rows) {
        if (row.automatic) continue;
        EXPECT_GE(row.ncoFrequencyHz, 950'000) << constellationName(row.constellation) << ' ' << row.symbolRateKSps;
        EXPECT_LE(row.ncoFrequencyHz, 7'100'000) << constellationName(row.constellation) << ' ' << row.symbolRateKSps;
    }
}

TEST(ChannelPlanner, TheMostRobustConstellationWithHeadroomComesFirstThenTheLowestUtilisation) {
    const Plan p = plan(5'000'000);
    ASSERT_FALSE(p.rows.empty());
    EXPECT_EQ(p.rows[0].constellation, kQpsk);
    EXPECT_EQ(p.rows[0].symbolRateKSps, 7230);
    EXPECT_NE(p.reason.find("QPSK at 7230 kS/s"), std::string::npos) << p.reason;
    for (std::size_t i = 1; i < p.rows.size(); ++i) {
        const PlanRow& a = p.rows[i - 1];
        const PlanRow& b = p.rows[i];
        ASSERT_LE(a.verdict, b.verdict);
        if (a.verdict != b.verdict) continue;
        EXPECT_LE(a.bitsPerSymbol, b.bitsPerSymbol);
        if (a.bitsPerSymbol == b.bitsPerSymbol) {
            EXPECT_LE(a.utilisationPercent, b.utilisationPercent);
        }
    }
    // Nothing leaves the headroom at 52 Mbit/s: the reason says so.
    const Plan tight = plan(52'000'000);
    EXPECT_EQ(tight.rows[0].verdict, PlanVerdict::FitsTight);
    EXPECT_EQ(tight.reason.rfind("No setting leaves 10 % headroom", 0), 0u) << tight.reason;
}

TEST(ChannelPlanner, TheRemoverMustBeOnWhenOnlyTheStreamWithoutItsNullPacketsFits) {
    // 40,000,000 bit/s of 188-byte packets, 20 % null packets: 43,404,255 coded bit/s does not
    // fit 64QAM at 6900 (41,400,000), its 34,723,404 without null packets do.
    const Plan p = plan(40'000'000, 188, 10.0, 20);
    const PlanRow* row = find(p, k64Qam, 6900);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->removerRequired);
    EXPECT_EQ(row->verdict, PlanVerdict::FitsWithHeadroom);
    EXPECT_NEAR(row->utilisationPercent, 83.87, 0.01);
    const PlanRow* roomy = find(p, k256Qam, 6900);
    ASSERT_NE(roomy, nullptr);
    EXPECT_FALSE(roomy->removerRequired);
}

TEST(ChannelPlanner, RefusesInputsThatNoChannelCanTakeWithoutDividingByZero) {
    EXPECT_NE(planChannel({0, 188, 10.0, 0}).error.find("above 0"), std::string::npos);
    EXPECT_FALSE(planChannel({-1, 188, 10.0, 0}).plan);
    EXPECT_NE(planChannel({60'000'000, 188, 10.0, 0}).error.find("beyond any channel"), std::string::npos);
    EXPECT_FALSE(planChannel({std::int64_t(1) << 62, 188, 10.0, 0}).plan);
    EXPECT_NE(planChannel({34'000'000, 190, 10.0, 0}).error.find("188 or 204"), std::string::npos);
    EXPECT_NE(planChannel({34'000'000, 188, 90.5, 0}).error.find("0 to 90"), std::string::npos);
    EXPECT_FALSE(planChannel({34'000'000, 188, -1.0, 0}).plan);
    // Headroom 90 % is still planned: the lowest rates are ten times the stream.
    EXPECT_TRUE(planChannel({4'000'000, 188, 90.0, 0}).plan);
}

TEST(ChannelPlanner, TakesTheStreamFromTheLastAnalysis) {
    ReportTable table;
    EXPECT_FALSE(plannerInputFromAnalysis(table, 10.0));
    table[kSyncRecord].name.assign("SYN");
    table[kSyncRecord].values[0] = 204;
    table[kSyncRecord].values[3] = 1000;
    table[kSyncRecord].values[4] = 30'000'000;
    table[kNullRecord].values[3] = 150;
    const auto in = plannerInputFromAnalysis(table, 5.0);
    ASSERT_TRUE(in);
    EXPECT_EQ(in->packetSize, 204);
    EXPECT_EQ(in->bitRate, 30'000'000);
    EXPECT_EQ(in->nullSharePercent, 15);
    EXPECT_EQ(in->headroomPercent, 5.0);
    // No sync found: the analysis names the format 256 and there is nothing to plan for.
    table[kSyncRecord].values[0] = 256;
    EXPECT_FALSE(plannerInputFromAnalysis(table, 5.0));
}

} // namespace
} // namespace tervane::ts::test
