// The simulator's drift: reproducible from its seed, within its bounds, and the lock drops.

#include "sim/DeviceModel.h"
#include "sim/SimRequest.h"
#include "support/DocumentedDatagrams.h"

#include <gtest/gtest.h>

using namespace tervane::sim;

namespace {

// Builds a model with drift seeded by seed and keeps module 2's block from count successive
// read-data answers; blocks of 250 bytes follow a 32-byte head, so module 2 starts at offset 282.
std::vector<ModuleBlock> readings(std::uint64_t seed, int count, std::uint16_t typeCode = 324) {
    SimOptions o;
    o.typeCode = typeCode;
    o.drift = {true, seed};
    DeviceModel model(o);
    const auto request = tervane::testsupport::readDataRequest();
    std::vector<ModuleBlock> out;
    for (int i = 0; i < count; ++i) {
        const DeviceOutcome answer = model.handle(classifyRequest(request), request);
        ModuleBlock b{};
        std::copy_n(answer.answer->begin() + 32 + 250, 250, b.begin()); // module 2
        out.push_back(b);
    }
    return out;
}

TEST(Drift, OneSeedGivesOneSequenceAndAnotherSeedAnother) {
    // The same seed twice must give identical 50 blocks, and a neighbouring seed must differ
    // somewhere in them.
    EXPECT_EQ(readings(7, 50), readings(7, 50));
    EXPECT_NE(readings(7, 50), readings(8, 50));
}

TEST(Drift, TemperatureAndLevelStayInTheirBoundsAndTheLockDropsNowAndThen) {
    int unlocked = 0;
    int longestDrop = 0;
    int drop = 0;
    for (const ModuleBlock& b : readings(11, 400)) {
        EXPECT_GE(b[1], kDriftMinTemperatureC); // types above 9 carry the temperature as it is
        EXPECT_LE(b[1], kDriftMaxTemperatureC);
        const int whole = b[3] & 0x7F; // whole dBuV never falls below the first stated level
        EXPECT_GE(whole, 105);
        // A read counts as locked only when byte 18 is 1 and bytes 81 and 82 are both zero; drop
        // counts consecutive unlocked reads and restarts at zero on each locked one.
        const bool locked = b[18] == 1 && b[81] == 0 && b[82] == 0;
        drop = locked ? 0 : drop + 1;
        longestDrop = std::max(longestDrop, drop);
        unlocked += locked ? 0 : 1;
    }
    // Of 400 reads, more than 5 and fewer than 100 may be unlocked.
    EXPECT_GT(unlocked, 5);
    EXPECT_LT(unlocked, 100);
    EXPECT_LE(longestDrop, kDriftLongestDropReads * 2) << "drops are short";
}

TEST(Drift, WithoutDriftEveryReadingIsTheSame) {
    SimOptions o;
    DeviceModel model(o);
    // With drift left off, two readbacks from one model must match byte for byte.
    EXPECT_EQ(model.readbackAnswer(), model.readbackAnswer());
}

} // namespace
