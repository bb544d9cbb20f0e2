// The report table between analyses: whatever was written anywhere, a new analysis leaves
// every record as a fresh table would hold it; copies carry the written records.

#include "ts/SampleAnalysis.h"

#include "TsSampleBuilder.h"

#include <gtest/gtest.h>

namespace tervane::ts::test {
namespace {

const SampleDateTime kWhen{"01/02/2024", "12:00:00"};

void scribble(ReportRecord& r, std::int32_t v) {
    r.name.assign("XYZ");
    r.values.fill(v);
    r.label.assign("scribbled");
    r.text.assign("left over from before");
    r.packetDump.assign(std::string(204, char(v)));
}

// Index of the first record where the two tables differ, or the table size.
std::size_t firstDifference(const ReportTable& a, const ReportTable& b) {
    for (std::size_t i = 0; i < kReportRecordCount; ++i) {
        const ReportRecord& x = a[i];
        const ReportRecord& y = b[i];
        if (x.name.view() != y.name.view() || x.values != y.values || x.label.view() != y.label.view() ||
            x.text.view() != y.text.view() || x.packetDump.view() != y.packetDump.view())
            return i;
    }
    return kReportRecordCount;
}

Bytes patAndNullSample(int tsId) {
    Bytes ts;
    for (int j = 0; j < 400; ++j)
        append(ts, j % 50 == 0 ? patPacket(tsId) : j % 3 == 0 ? nullPacket() : packet(0x100, false));
    return datagrams(ts);
}

TEST(ReportTable, AnAnalysisLeavesEveryRecordAsInAFreshTable) {
    ReportTable used;
    analyzeSample(patAndNullSample(7), used, kWhen);
    // Records the analysis never writes, at both ends, between its own and past the end.
    for (std::size_t i : {std::size_t(0), std::size_t(4711), std::size_t(8208), std::size_t(8226), std::size_t(22999),
                          std::size_t(50'000)})
        scribble(used[i], 5);
    ASSERT_EQ(used[kReportRecordCount - 1].name.view(), "XYZ"); // 50,000 went to the last record

    for (const Bytes& sample : {Bytes(1459, 0x47), patAndNullSample(9)}) {
        analyzeSample(sample, used, kWhen);
        ReportTable fresh;
        analyzeSample(sample, fresh, kWhen);
        EXPECT_EQ(firstDifference(used, fresh), kReportRecordCount) << "sample of " << sample.size() << " bytes";
    }
}

TEST(ReportTable, CopiesHoldTheSameRecordsAndClearIndependently) {
    ReportTable original;
    analyzeSample(patAndNullSample(3), original, kWhen);
    scribble(original[20'000], 9);
    ReportTable copy(original);
    EXPECT_EQ(firstDifference(copy, original), kReportRecordCount);

    ReportTable assigned;
    scribble(assigned[12], 1);
    assigned = original;
    EXPECT_EQ(firstDifference(assigned, original), kReportRecordCount);

    copy.clear();
    EXPECT_EQ(firstDifference(copy, ReportTable{}), kReportRecordCount);
    EXPECT_EQ(original[20'000].values[0], 9);
}

} // namespace
} // namespace tervane::ts::test
