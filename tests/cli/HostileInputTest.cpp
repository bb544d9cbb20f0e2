// tervanectl against hostile input on this machine: bytes that are not UTF-8, a full disk,
// a damaged store, a FIFO and a symlink in place of the store.

#include "CliHarness.h"
#include "settings/SettingsStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace tervane;
using namespace tervane::clitest;

namespace {

class HostileInput : public ::testing::Test {
protected:
    // An empty folder means the fixture's own temporary folder; tests pass another one for odd
    // names or a shared store.
    RunResult run(std::vector<std::string> args, const std::string& folder = {}) {
        args.insert(args.begin(), {"--workdir", folder.empty() ? m_folder.path() : folder});
        return runTervanectl(args);
    }
    std::string store() const { return m_folder.file("QAMdata.dta"); }
    testsupport::TempDir m_folder;
};

TEST_F(HostileInput, JsonIsValidUtf8WhateverTheBytesAndAChangedFileIsNeverAFailure) {
    // The raw argument ends in 0xFF; its note would copy that byte into the JSON.
    const RunResult set = run({"--json", "set", "--memory", "3", "symbolrate=99999\xff"});
    ASSERT_EQ(set.exitStatus, 0) << set.err;
    const auto j = set.json(); // throws on invalid UTF-8
    EXPECT_EQ(j["memory"], 3);
    ASSERT_FALSE(j["notes"].empty());
    EXPECT_NE(j["notes"][0].get<std::string>().find("\xEF\xBF\xBD"), std::string::npos); // U+FFFD
    // The changed memory was saved, so the store now exists.
    EXPECT_TRUE(std::filesystem::exists(store()));

    // A work folder whose name is Windows-1252, not UTF-8.
    const std::string odd = m_folder.file("Kan\xE4le");
    ASSERT_TRUE(std::filesystem::create_directory(odd));
    // The new folder is empty, so the command has no channel file of its own to read; it still
    // reports 99 channels.
    const RunResult table = run({"--json", "channel-table"}, odd);
    ASSERT_EQ(table.exitStatus, 0) << table.err;
    EXPECT_EQ(table.json()["channels"], 99);
}

TEST_F(HostileInput, AFullDiskKeepsTheOldStoreByteForByteAndSaysWhy) {
    ASSERT_EQ(run({"set", "--memory", "1", "if=36000"}).exitStatus, 0);
    const auto before = testsupport::readBytes(store());
    // The file size limit lies below the store's size, so writing the new store fails with EFBIG
    // and the run exits 3.
    const RunResult full =
        runTervanectlWithFileSizeLimit({"--workdir", m_folder.path(), "set", "--memory", "1", "if=41000"}, 100000);
    EXPECT_EQ(full.exitStatus, 3);
    EXPECT_NE(full.err.find("QAMdata.dta file not saved !"), std::string::npos) << full.err;
    EXPECT_NE(full.err.find(std::strerror(EFBIG)), std::string::npos) << full.err;
    EXPECT_EQ(testsupport::readBytes(store()), before);
    // Only the store is left in the folder, so no temporary file remains after the failed save.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder.path()), {}), 1); // no temporary left
}

TEST_F(HostileInput, ADamagedOctetLoadsAsTheDefaultSoOfflineCommandsWork) {
    // A store of 150000 zero bytes whose octet field holds -1.
    std::vector<std::uint8_t> bytes(150000, 0);
    for (int i = 0; i < 4; ++i) bytes[122432 + i] = 0xFF; // octet -1
    bytes[122436] = 1;                                    // QV-Net prefix
    testsupport::writeBytes(store(), bytes);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"show"},
                                                 {"image", "--memory", "1"},
                                                 {"estimate"},
                                                 {"set", "--memory", "2", "if=36000"}}) {
        const RunResult r = run(args);
        EXPECT_EQ(r.exitStatus, 0) << args[0] << ": " << r.err;
    }
    // The set command saved the store again, and the damaged octet was replaced.
    EXPECT_EQ(testsupport::readBytes(store())[122432], 101); // saved back as a usable octet
}

TEST_F(HostileInput, AFifoStoreIsReportedAndNeverWaitedOn) {
    // Opening a FIFO for reading blocks until a writer appears, so the test would hang if the tool
    // opened either file.
    ASSERT_EQ(::mkfifo(store().c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo(m_folder.file("QAM_ch.ini").c_str(), 0644), 0);
    const RunResult show = run({"show"});
    EXPECT_EQ(show.exitStatus, 0) << show.err;
    EXPECT_NE(show.err.find("QAMdata.dta is not a regular file"), std::string::npos) << show.err;
    EXPECT_NE(show.err.find("QAM_ch.ini is not a regular file"), std::string::npos) << show.err;
    // Saving over it would replace a FIFO someone else reads: refused.
    EXPECT_EQ(run({"set", "--memory", "1", "if=36000"}).exitStatus, 3);
    // lstat checks the path itself, so the FIFO is still in place and was not replaced.
    struct stat info {};
    ASSERT_EQ(::lstat(store().c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(HostileInput, ASymlinkedStoreIsWrittenThroughWithItsMode) {
    testsupport::TempDir shared;
    // Creates a real store in a second folder; the fixture's store then becomes a link to it.
    ASSERT_EQ(run({"set", "--memory", "1", "if=36000"}, shared.path()).exitStatus, 0);
    const std::string target = shared.file("QAMdata.dta");
    // Mode 0660 differs from the usual default, so the test can see whether the mode is kept.
    ASSERT_EQ(::chmod(target.c_str(), 0660), 0);
    ASSERT_EQ(::symlink(target.c_str(), store().c_str()), 0);
    ASSERT_EQ(run({"set", "--memory", "1", "if=41000"}).exitStatus, 0);
    struct stat info {};
    ASSERT_EQ(::lstat(store().c_str(), &info), 0);
    // The link remains a link; the save did not replace it with a regular file.
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0660u);
    settings::SettingsStore loaded;
    ASSERT_TRUE(loaded.load(shared.path(), settings::StoreWindowItems{}).found);
    // Loading from the target's own folder shows that the new IF value 41000 reached the target
    // file.
    EXPECT_EQ(loaded.working().table.value(1, settings::Field::IfFrequency, 1), 41000);
}

} // namespace
