// tervanectl plan: the table as JSON, --apply through set's field rules into the store, and
// exit status 2 for streams no channel can take.

#include "CliHarness.h"
#include "settings/SettingsStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace tervane;
using namespace tervane::clitest;
using settings::Field;

namespace {

// Each test runs tervanectl against its own temporary work folder.
class PlanCommand : public ::testing::Test {
protected:
    RunResult run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--workdir", m_folder.path()});
        return runTervanectl(args);
    }
    // Fails the test, without stopping it, when no store file is found, then returns that memory
    // of the loaded working set.
    settings::SettingsMemory memory(int module, int n) {
        settings::SettingsStore store;
        EXPECT_TRUE(store.load(m_folder.path(), settings::StoreWindowItems{}).found);
        return store.working().table.memory(module, n);
    }
    testsupport::TempDir m_folder;
};

TEST_F(PlanCommand, PrintsTheRowsBestFirstWithTheirFigures) {
    const RunResult r = run({"plan", "--rate", "34000000", "--json"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const auto j = r.json();
    EXPECT_EQ(j["packet_size"], 188);
    // Headroom defaults to 10 percent and packet size to 188 when only --rate is given.
    EXPECT_EQ(j["headroom_percent"], 10.0);
    const auto& rows = j["rows"];
    ASSERT_GT(rows.size(), 10u);
    EXPECT_EQ(rows[0]["constellation"], "64QAM");
    EXPECT_EQ(rows[0]["verdict"], "fits with the headroom");
    bool seen = false;
    for (const auto& row : rows) {
        // Looks for the manual 64QAM row at 6900 kS/s; auto rows with the same figures are
        // skipped.
        if (row["constellation"] != "64QAM" || row["symbol_rate_ksps"] != 6900 || row["auto"] == true) continue;
        seen = true;
        // 34,000,000 / 38,152,941 = 0.8911, printed as 89.1 percent; 6900 kS/s times 750 gives the
        // NCO value 5,175,000 Hz.
        EXPECT_EQ(row["useful_bit_rate"], 38152941);
        EXPECT_EQ(row["utilisation_percent"], 89.1);
        EXPECT_EQ(row["nco_hz"], 5175000);
        EXPECT_EQ(row["symbol_rate_word"], 0x75C28F);
    }
    EXPECT_TRUE(seen);
    EXPECT_FALSE(j["reason"].get<std::string>().empty());

    const RunResult text = run({"plan", "--rate", "38000000", "--packet-size", "188", "--headroom", "10"});
    ASSERT_EQ(text.exitStatus, 0) << text.err;
    // At 38,000,000 bit/s the same row reaches 38,000,000 / 38,152,941 = 0.996, so 99.6 falls
    // inside the 10 percent headroom and is marked tight.
    EXPECT_NE(text.out.find("99.6  fits, tight"), std::string::npos) << text.out;
}

TEST_F(PlanCommand, ApplyWritesTheChosenRowAsSetWouldAndTheClockModelsTakeItAsPll) {
    const RunResult r =
        run({"-m", "2", "plan", "--rate", "34000000", "--apply", "--memory", "7", "--row", "2", "--json"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const auto j = r.json();
    // --row counts from 1, so row 2 is rows[1].
    const auto row = j["rows"][1];
    const settings::SettingsMemory m = memory(2, 7);
    EXPECT_EQ(m[Field::Constellation], 3);
    EXPECT_EQ(m[Field::SymbolRate], row["symbol_rate_ksps"].get<int>());
    EXPECT_EQ(m[Field::NcoFrequency], row["nco_hz"].get<int>());
    // A manual row turns the inserter on and the remover off together.
    EXPECT_EQ(m[Field::FecAndTsFlags] & (settings::kInserterOnFlag | settings::kRemoverOffFlag),
              settings::kInserterOnFlag | settings::kRemoverOffFlag);
    EXPECT_EQ(j["applied"]["memory"], 7);

    // A QV-322 clocks its inserter from the PLL: the frequency goes to PllFrequency, reached
    // by the clock synthesizer as the PLL editor stores it.
    ASSERT_EQ(run({"plan", "--rate", "34000000", "--apply", "--memory", "8", "--type", "11"}).exitStatus, 0);
    // Without -m the plan goes to module 1, so memory 8 is read from module 1.
    const settings::SettingsMemory pll = memory(1, 8);
    EXPECT_EQ(pll[Field::NcoFrequency], 0);
    // The NCO field stays 0 and the frequency lands in PllFrequency within 50 Hz of 5,422,500, the
    // value the synthesizer reaches.
    EXPECT_NEAR(pll[Field::PllFrequency], 5422500, 50);

    // An Auto row switches the inserter, and with it the remover, off.
    const RunResult autoRow = run({"plan", "--rate", "34000000", "--json"});
    // 1-based index of the first auto row, 0 while none has been seen; the autoIndex == 0 test
    // keeps later auto rows from overwriting it.
    int autoIndex = 0;
    for (std::size_t i = 0; i < autoRow.json()["rows"].size(); ++i)
        if (autoRow.json()["rows"][i]["auto"] == true && autoIndex == 0) autoIndex = static_cast<int>(i) + 1;
    ASSERT_GT(autoIndex, 0);
    ASSERT_EQ(
        run({"plan", "--rate", "34000000", "--apply", "--memory", "9", "--row", std::to_string(autoIndex)}).exitStatus,
        0);
    const settings::SettingsMemory a = memory(1, 9);
    EXPECT_NE(a[Field::SymbolRate] & settings::kAutoSymbolRateFlag, 0);
    // Of the two flags only the remover-off bit stays set, since the inserter is off.
    EXPECT_EQ(a[Field::FecAndTsFlags] & (settings::kInserterOnFlag | settings::kRemoverOffFlag),
              settings::kRemoverOffFlag);
}

TEST_F(PlanCommand, StreamsNoChannelTakesExitTwoAndChangeNothing) {
    // Zero, negative and too-high rates, a headroom of 95, packet size 200, no rate, --apply
    // without --memory, and a row beyond the table all exit 2.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"plan", "--rate", "0"},
          {"plan", "--rate", "-5"},
          {"plan", "--rate", "90000000"},
          {"plan", "--rate", "34000000", "--headroom", "95"},
          {"plan", "--rate", "34000000", "--packet-size", "200"},
          {"plan"},
          {"plan", "--rate", "34000000", "--apply"},
          {"plan", "--rate", "34000000", "--apply", "--memory", "3", "--row", "999"}}) {
        const RunResult r = run(args);
        EXPECT_EQ(r.exitStatus, 2) << args.back() << ": " << r.out;
        EXPECT_FALSE(r.err.empty());
    }
    // None of the refused runs creates a store in the work folder.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(m_folder.path()) / "QAMdata.dta"));

    // A sample without one synchronised packet has no rate to plan for.
    const std::string raw = m_folder.path() + "/noise.raw";
    // 29,200 bytes of 0x55 never contain the transport stream sync byte 0x47, so no packet can be
    // synchronised.
    std::ofstream(raw, std::ios::binary) << std::string(1460 * 20, '\x55');
    const RunResult noise = run({"plan", "--sample", raw});
    EXPECT_EQ(noise.exitStatus, 2);
    EXPECT_NE(noise.err.find("no synchronised"), std::string::npos) << noise.err;
}

} // namespace
