#include "common/AtomicFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <sys/stat.h>

using namespace tervane;

TEST(AtomicFile, ReplacesTheFileWhole) {
    testsupport::TempDir dir;
    const std::string path = dir.file("a.bin");
    testsupport::writeBytes(path, {9, 9, 9, 9, 9});
    const std::vector<std::uint8_t> bytes = {1, 2, 3};
    ASSERT_TRUE(common::writeFileAtomically(path, bytes).ok);
    EXPECT_EQ(testsupport::readBytes(path), bytes);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1); // no temporary left
}

TEST(AtomicFile, AFailedWriteKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
    testsupport::TempDir dir;
    const std::string path = dir.file("a.bin");
    testsupport::writeBytes(path, {7, 7});
    ::chmod(dir.path().c_str(), 0500);
    const auto result = common::writeFileAtomically(path, std::vector<std::uint8_t>{1});
    ::chmod(dir.path().c_str(), 0700);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(testsupport::readBytes(path), (std::vector<std::uint8_t>{7, 7}));
}

TEST(AtomicFile, AMissingFolderIsReported) {
    const auto result = common::writeFileAtomically("/nonexistent-folder-xyz/a.bin", std::vector<std::uint8_t>{1});
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("/nonexistent-folder-xyz/a.bin"), std::string::npos);
}
