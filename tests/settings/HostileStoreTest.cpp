// A store file the program cannot trust, as the loader and the next save meet it: whatever is
// in place of QAMdata.dta, loading ends with the start values and a status line that says
// so; the next save writes a whole file, or, where the name is taken by something that is no
// regular file (a folder, a FIFO, a symlink loop), fails with the reason and leaves it.

#include "settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "support/TempDir.h"

using namespace tervane::settings;
using tervane::testsupport::readBytes;
using tervane::testsupport::TempDir;
using tervane::testsupport::writeBytes;

namespace {

const StoreWindowItems kStart{101, true, false, 0, 1, 3};

struct Hostile {
    const char* name;
    std::function<void(const std::string& path)> make;
    bool opens;      // the loader gets a regular file to read
    bool saveWrites; // the next save replaces it with a whole store
};

} // namespace

TEST(HostileStore, LoadsTheStartValuesWithAMessageAndTheNextSaveWritesAWholeFileOrLeavesWhatIsNoFile) {
    const std::vector<Hostile> cases = {
        {"empty", [](const std::string& p) { writeBytes(p, {}); }, true, true},
        {"cut inside the first value",
         [](const std::string& p) {
             writeBytes(p, {0x41, 0x41, 0x41});
         },
         true, true},
        {"folder", [](const std::string& p) { std::filesystem::create_directory(p); }, false, false},
        {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, false, false},
        {"symlink loop", [](const std::string& p) { std::filesystem::create_symlink(p, p); }, false, false},
    };
    TempDir empty;
    SettingsStore defaults;
    (void)defaults.load(empty.path(), kStart);
    for (const Hostile& c : cases) {
        TempDir dir;
        const std::string path = dir.file("QAMdata.dta");
        c.make(path);
        SettingsStore store;
        const StoreLoadResult loaded = store.load(dir.path(), kStart);
        EXPECT_EQ(loaded.found, c.opens) << c.name;
        EXPECT_EQ(loaded.items, kStart) << c.name;
        EXPECT_EQ(store.working(), defaults.working()) << c.name;
        if (c.opens) {
            EXPECT_EQ(loaded.status.rfind("QAMdata.dta file loaded !", 0), 0u) << c.name << ": " << loaded.status;
        } else {
            EXPECT_EQ(loaded.status.rfind("QAMdata.dta file not found !", 0), 0u) << c.name << ": " << loaded.status;
            ASSERT_FALSE(loaded.problems.empty()) << c.name;
            EXPECT_NE(loaded.status.find(loaded.problems.front()), std::string::npos) << c.name;
        }

        const StoreSaveResult saved = store.save(dir.path(), kStart, 1.0);
        EXPECT_EQ(saved.ok, c.saveWrites) << c.name << ": " << saved.error;
        if (c.saveWrites) {
            EXPECT_EQ(readBytes(path).size(), kStoreFileSize) << c.name;
        } else {
            EXPECT_EQ(saved.error.rfind("QAMdata.dta file not saved !", 0), 0u) << c.name << ": " << saved.error;
        }
    }
}

// Without read permission (not testable as root, who reads anything).
TEST(HostileStore, AnUnreadableStoreIsNamedAndTheNextSaveWritesAWholeFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads a file of mode 000";
    TempDir dir;
    const std::string path = dir.file("QAMdata.dta");
    writeBytes(path, std::vector<std::uint8_t>(kStoreFileSize, 0x12));
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    SettingsStore store;
    const StoreLoadResult loaded = store.load(dir.path(), kStart);
    EXPECT_FALSE(loaded.found);
    EXPECT_EQ(loaded.items, kStart);
    EXPECT_NE(loaded.status.find("Permission denied"), std::string::npos) << loaded.status;
    EXPECT_TRUE(store.save(dir.path(), kStart, 1.0).ok);
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    EXPECT_EQ(readBytes(path).size(), kStoreFileSize);
}
