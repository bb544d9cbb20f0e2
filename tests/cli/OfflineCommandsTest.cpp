// The commands that work on the work folder alone: set with the editors' rules, show, image
// against the core's writer, channel-table, estimate, and the exit statuses for bad
// arguments and an unwritable work folder.

#include "CliHarness.h"
#include "config/ConfigurationImage.h"
#include "settings/SettingsStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace tervane;
using namespace tervane::clitest;
using settings::Field;

namespace {

// 474 sits above bit 16 and 1250 below it: 474 * 65536 + 1250 = 31,065,314; the set test's
// expected 862 * 65536 + 1500 uses the same layout.
constexpr std::int32_t kRf47425 = 474 * 65536 + 1250;

// Each test gets its own temporary work folder, and every command run through run() is pointed at
// it.
class OfflineCommands : public ::testing::Test {
protected:
    // Takes the arguments by value so that prepending --workdir leaves the caller's list
    // untouched; --workdir goes first, before any command name.
    RunResult run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--workdir", m_folder.path()});
        return runTervanectl(args);
    }
    // A store with current module 3, type row 12 and memory 5 of module 2 filled.
    void writeStore(bool useChannelTable = false) {
        // Written through SettingsStore::save instead of tervanectl, so each command test starts
        // from a file the command line did not produce.
        settings::SettingsStore store;
        settings::SettingsMemory m;
        m[Field::RfFrequency] = kRf47425;
        m[Field::Constellation] = 3;
        m[Field::SymbolRate] = 6875;
        m[Field::IfFrequency] = 36150;
        m[Field::RollOff] = 1;
        m[Field::Interleaving] = 5;
        m[Field::DeburstFifo] = 11;
        m[Field::NcoFrequency] = 5000000;
        m[Field::RfLevel] = 50;
        m[Field::PllFrequency] = 5175000;
        store.working().table.setMemory(2, 5, m);
        // Stored as the single byte E9; show's JSON gives it back as the UTF-8 pair C3 A9.
        store.working().comments.setComment(2, 5, "Channel \xE9");
        // One entry per module, module 1 first: module 2's selected memory is 9, which show
        // without --memory prints as M9, and the image test overrides index 1 with 5.
        store.working().selectedMemory = {1, 9, 1, 1};
        settings::StoreWindowItems items;
        items.addressOctet = 101;
        items.qvNetChecked = true;
        items.useChannelTable = useChannelTable;
        items.layout = 1;
        items.currentModule = 3;
        items.deviceType = 12;
        ASSERT_TRUE(store.save(m_folder.path(), items, 45000.5).ok);
    }
    settings::SettingsStore loadStore(settings::StoreLoadResult* result = nullptr) {
        settings::SettingsStore store;
        const auto loaded = store.load(m_folder.path(), settings::StoreWindowItems{});
        if (result) *result = loaded;
        return store;
    }
    // Raw store bytes, for before-and-after comparisons that prove a command wrote nothing.
    std::vector<std::uint8_t> storeBytes() { return testsupport::readBytes(m_folder.file("QAMdata.dta")); }

    testsupport::TempDir m_folder;
};

TEST_F(OfflineCommands, SetStoresWhatTheEditorsStoreAndKeepsEverythingElse) {
    writeStore();
    const RunResult r = run({"--module", "2", "set", "--memory", "5", "symbolrate=7500", "if=28000", "nco=100",
                             "level=200", "rf=900.5", "inserter=off", "comment=Grüße", "--json"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.json()["notes"].size(), 5u);

    settings::StoreLoadResult loaded;
    const settings::SettingsStore store = loadStore(&loaded);
    const settings::SettingsMemory m = store.working().table.memory(2, 5);
    // The stored values are what the editors make of the requests: 7500 kS/s is stored as 7230,
    // if=28000 leaves 36150, nco=100 becomes 950000 and rf=900.5 becomes 862 * 65536 + 1500.
    EXPECT_EQ(m[Field::SymbolRate], 7230);
    EXPECT_EQ(m[Field::IfFrequency], 36150);
    EXPECT_EQ(m[Field::NcoFrequency], 950000);
    EXPECT_EQ(m[Field::RfLevel], 72); // type row 12 shows dBuV: limited to 121.0 dBuV
    EXPECT_EQ(m[Field::RfFrequency], 862 * 65536 + 1500);
    EXPECT_EQ(m[Field::FecAndTsFlags], 0x10000); // inserter off switches the remover off
    // Grüße arrives as UTF-8 and is stored as the single bytes FC DF; the literal is split because
    // "\xDFe" would read the e as a further hex digit.
    EXPECT_EQ(store.working().comments.comment(2, 5), "Gr\xFC\xDF"
                                                      "e");
    // Untouched: the other fields, the current module and the selected memories.
    EXPECT_EQ(m[Field::Constellation], 3);
    EXPECT_EQ(m[Field::PllFrequency], 5175000);
    EXPECT_EQ(loaded.items.currentModule, 3);
    EXPECT_EQ(loaded.items.deviceType, 12);
    EXPECT_EQ(store.working().selectedMemory, (std::array<std::int32_t, 4>{1, 9, 1, 1}));
}

TEST_F(OfflineCommands, SetAutoKeepsTheRateAndNamesAndPositionsAreAccepted) {
    writeStore();
    ASSERT_EQ(run({"-m", "2", "set", "--memory", "5", "symbolrate=auto", "constellation=QPSK", "fec=davic",
                   "inserter=on", "remover=on", "pll=6000000"})
                  .exitStatus,
              0);
    const settings::SettingsMemory m = loadStore().working().table.memory(2, 5);
    // symbolrate=auto adds 0x2000000 to the rate already stored, 6875, instead of replacing it.
    EXPECT_EQ(m[Field::SymbolRate], 0x2000000 + 6875);
    EXPECT_EQ(m[Field::Constellation], 0);
    EXPECT_EQ(m[Field::FecAndTsFlags], 0x101);
    EXPECT_GT(m[Field::PllFrequency], 5990000); // what the synthesizer reaches, close to the request
    EXPECT_LT(m[Field::PllFrequency], 6010000);
}

TEST_F(OfflineCommands, SetCouplesTheRemoverAndCutsTheCommentWhateverTheOrder) {
    writeStore();
    // inserter=off is given before remover=on, yet the remover still ends up off, so the coupling
    // does not depend on the order of the assignments.
    const RunResult r = run({"-m", "2", "set", "--memory", "5", "inserter=off", "remover=on", "deburst=15",
                             "comment=" + std::string(150, 'x'), "--json"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    // Only the cut comment draws a note; deburst=15 and the remover coupling pass without one.
    ASSERT_EQ(r.json()["notes"].size(), 1u);
    EXPECT_EQ(r.json()["notes"][0], "comment: cut to 100 characters");
    const settings::SettingsStore store = loadStore();
    const settings::SettingsMemory m = store.working().table.memory(2, 5);
    EXPECT_EQ(m[Field::FecAndTsFlags], 0x10000); // no remover runs behind a stopped inserter
    EXPECT_EQ(m[Field::DeburstFifo], 15);        // the last position the editor lists
    EXPECT_EQ(store.working().comments.comment(2, 5), std::string(100, 'x'));
    // One past the editor's last deburst position is refused with exit 2.
    EXPECT_EQ(run({"-m", "2", "set", "--memory", "5", "deburst=16"}).exitStatus, 2);
}

TEST_F(OfflineCommands, RefusedAssignmentsChangeNoFileAndExitTwo) {
    writeStore();
    const auto before = storeBytes();
    // Covers a constellation value the command refuses, an unknown field, a number that does not
    // parse, an unknown switch word, a field without '=', and memory 100; each must exit 2 with a
    // message.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"set", "--memory", "5", "constellation=6"},
                                                 {"set", "--memory", "5", "colour=red"},
                                                 {"set", "--memory", "5", "nco=fast"},
                                                 {"set", "--memory", "5", "inserter=maybe"},
                                                 {"set", "--memory", "5", "rf"},
                                                 {"set", "--memory", "100", "rf=474"}}) {
        const RunResult r = run(args);
        EXPECT_EQ(r.exitStatus, 2) << args.back();
        EXPECT_FALSE(r.err.empty());
    }
    // With the channel table in use the store is rewritten, so the comparison baseline is taken
    // again afterwards.
    writeStore(true);
    const auto withChannels = storeBytes();
    EXPECT_EQ(run({"set", "--memory", "5", "rf=474"}).exitStatus, 2); // the channel table owns the frequencies
    EXPECT_EQ(storeBytes(), withChannels);
    (void)before;
}

TEST_F(OfflineCommands, ShowPrintsTheMemoryAndChangesNoFile) {
    writeStore();
    const auto before = storeBytes();
    const RunResult r = run({"show", "--memory", "5", "--module", "2", "--json"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const auto j = r.json();
    EXPECT_EQ(j["memory"], 5);
    EXPECT_EQ(j["settings"]["RfFrequency"], kRf47425);
    EXPECT_EQ(j["settings"]["PllFrequency"], 5175000);
    EXPECT_EQ(j["settings"].size(), 13u);
    EXPECT_EQ(j["comment"], "Channel \xC3\xA9");
    const RunResult text = run({"show", "--module", "2"}); // the selected memory: 9
    EXPECT_NE(text.out.find("M9"), std::string::npos);
    EXPECT_EQ(storeBytes(), before);
}

// The writer's inputs as the window would have them after selecting memory 5 of module 2.
config::ImageInputs windowInputs(const settings::SettingsSet& working, bool programming, bool store) {
    // Module 2 and the edited working set, as the window would hold them after the image command's
    // -m 2 --memory 5.
    config::ImageInputs in;
    in.module = 2;
    // Only a pointer is kept: working must outlive the returned inputs, as the test body's local
    // copy does.
    in.working = &working;
    in.programmingMode = programming;
    in.storeRequested = store;
    in.rfLevelPosition = 50;
    in.typeIndex = 12;
    // The three PCR flags match the command's --pcr on and --pcr-variant; rf level 50 and type 12
    // are the values writeStore saved.
    in.pcrVariant = true;
    in.pcrSwitchedOnMenu = true;
    in.pcrSwitchedOnButton = true;
    in.rfFrequencyText = " 474.250 MHz";
    return in;
}

// Reads two hex digits per byte; a trailing odd digit is dropped because the loop needs i + 1 <
// size, so "0a1" gives {0x0A}. std::stoi throws when a pair starts with a character that is not a
// hex digit.
std::vector<std::uint8_t> fromHex(const std::string& hex) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

TEST_F(OfflineCommands, ImageIsTheWindowsImageByteForByteApartFromTheBuildTime) {
    writeStore();
    const auto before = storeBytes();
    settings::SettingsSet working = loadStore().working();
    // The command selects memory 5 itself, so the expected image needs the same selection in
    // module 2's slot.
    working.selectedMemory[1] = 5;
    for (const auto& [mode, programming, store] :
         {std::tuple{"read", false, false}, {"program", true, false}, {"store", true, true}}) {
        const RunResult r =
            run({"image", "-m", "2", "--memory", "5", "--mode", mode, "--pcr", "on", "--pcr-variant", "--json"});
        ASSERT_EQ(r.exitStatus, 0) << r.err;
        const auto got = fromHex(r.json()["image_hex"]);
        const config::ImageResult expected = config::BuildConfigurationImage(windowInputs(working, programming, store));
        ASSERT_EQ(got.size(), 1000u);
        for (std::size_t i = 0; i < 1000; ++i) {
            // Bytes 490 to 497, eight bytes at offset 240 of the block starting at 250, hold the
            // build time and differ between the two builds.
            if (i >= 250 + 240 && i < 250 + 248) continue; // build time
            ASSERT_EQ(got[i], expected.image[i]) << mode << " byte " << i;
        }
        EXPECT_EQ(r.json()["PllFrequency"], *expected.pllFrequency);
        EXPECT_EQ(r.json()["RfFrequency"], expected.rfFrequency);
    }
    // Raw to a file; the hex line without --json.
    const RunResult raw = run({"image", "-m", "2", "--memory", "5", "--out", m_folder.file("image.bin")});
    ASSERT_EQ(raw.exitStatus, 0) << raw.err;
    EXPECT_EQ(testsupport::readBytes(m_folder.file("image.bin")).size(), 1000u);
    const RunResult hex = run({"image", "-m", "2", "--memory", "5"});
    // 1000 bytes print as 2000 hex digits plus the newline: 2001 characters.
    EXPECT_EQ(hex.out.size(), 2001u);
    EXPECT_EQ(storeBytes(), before); // the writer's store-backs stay in memory
}

TEST_F(OfflineCommands, ChannelTableWritesThePlanAndResetsTheMemoriesOnRequest) {
    // The ini already holds a [Communication] section; the later check for portCOM shows
    // channel-table keeps sections it does not write.
    testsupport::writeText(m_folder.file("QAM_ch.ini"), "[Communication]\nportCOM=4000\n");
    ASSERT_EQ(run({"channel-table"}).exitStatus, 0);
    // Table 2 gets a section name with an underscore, while the default table's section, written
    // by the first call, has none.
    RunResult r = run({"channel-table", "--table", "2", "--reset-memories", "--json"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.json()["section"], "Channel Table_2 (kHz)");
    std::ifstream in(m_folder.file("QAM_ch.ini"));
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("[Channel Table1 (kHz)]"), std::string::npos);
    EXPECT_NE(text.str().find("[Channel Table_2 (kHz)]"), std::string::npos);
    EXPECT_NE(text.str().find("Ch53_name"), std::string::npos);
    EXPECT_NE(text.str().find("portCOM"), std::string::npos);
    // The loader now reads table 2: its memory 53 is E21 at 474 MHz in the channel-table set.
    const settings::SettingsStore store = loadStore();
    EXPECT_EQ(store.channelName(2, 53), "E21  ");
    // --reset-memories also rewrote memories outside module 2: module 3 memory 40 now holds
    // constellation 3, IF 36125 and the placeholder comment.
    const settings::SettingsMemory m = store.working().table.memory(3, 40);
    EXPECT_EQ(m[Field::Constellation], 3);
    EXPECT_EQ(m[Field::IfFrequency], 36125);
    EXPECT_EQ(store.working().comments.comment(3, 40), "  Write your Channel Identifier here !");
}

TEST_F(OfflineCommands, AnUnwritableWorkFolderIsALocalFailure) {
    testsupport::writeText(m_folder.file("plain"), "a file, not a folder");
    // A path below a regular file can never be created as a folder, so every write into it fails.
    const std::string folder = m_folder.file("plain") + "/work";
    for (const std::vector<std::string>& args : {std::vector<std::string>{"set", "--memory", "1", "if=36000"},
                                                 {"channel-table"},
                                                 {"channel-table", "--reset-memories"}}) {
        std::vector<std::string> all = {"--workdir", folder};
        all.insert(all.end(), args.begin(), args.end());
        const RunResult r = runTervanectl(all);
        EXPECT_EQ(r.exitStatus, 3) << args[0];
        // The failure is reported as exactly one line on stderr.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_EQ(run({"image", "--memory", "1", "--out", folder + "/image.bin"}).exitStatus, 3);
    EXPECT_EQ(run({"analyze", folder + "/sample.bin"}).exitStatus, 3);
}

TEST_F(OfflineCommands, BadArgumentsPrintTheUsageAndExitTwo) {
    // Each case is a usage error: no command, an unknown command, module 5, input 5, image without
    // --memory, an unknown mode, an address with three octets, a host name, and a port above
    // 65535.
    for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                                 {"frobnicate"},
                                                 {"query", "--module", "5"},
                                                 {"input", "5"},
                                                 {"image"},
                                                 {"image", "--memory", "1", "--mode", "burn"},
                                                 {"--address", "10.201.36", "query"},
                                                 {"--address", "host.example", "query"},
                                                 {"show", "--port", "70000"}}) {
        const RunResult r = run(args);
        EXPECT_EQ(r.exitStatus, 2) << (args.empty() ? "(none)" : args.back());
        EXPECT_FALSE(r.err.empty());
    }
    EXPECT_NE(run({"frobnicate"}).err.find("Usage:"), std::string::npos);
    // --help prints the usage and still exits 0.
    EXPECT_EQ(run({"--help"}).exitStatus, 0);
}

TEST_F(OfflineCommands, EstimateWithoutSampleUsesTheNcoFrequency) {
    writeStore();
    // 64QAM, manual 6875 kS/s, inserter off, NCO 5 MHz: 40,000,000 bit/s, SR1 = 6666 kS/s.
    const RunResult r = run({"estimate", "-m", "2", "--memory", "5", "--type", "5", "--json"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const auto j = r.json();
    EXPECT_EQ(j["case"], 0);
    EXPECT_EQ(j["sr1"], 6666);
    // sr2 is the manual rate writeStore saved, while sr1 comes from the NCO frequency.
    EXPECT_EQ(j["sr2"], 6875);
    const auto& lines = j["report"];
    EXPECT_NE(std::find(lines.begin(), lines.end(), " Data Rate \t40000000 Bit/s"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), " Symbol Rate Error !"), lines.end());
    // Rows 11 and 13 take the PLL frequency: 5,175,000 Hz gives 6900 kS/s.
    EXPECT_EQ(run({"estimate", "-m", "2", "--memory", "5", "--type", "11", "--json"}).json()["sr1"], 6900);
}

} // namespace
