#include "common/AtomicFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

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

TEST(AtomicFile, AMissingFolderIsReported) {
    const auto result = common::writeFileAtomically("/nonexistent-folder-xyz/a.bin", std::vector<std::uint8_t>{1});
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("/nonexistent-folder-xyz/a.bin"), std::string::npos);
}

namespace {

int g_failAfterBytes = 0; // bytes a replaced write lets through before the disk is "full"

ssize_t writeUntilFull(int fd, const void* data, std::size_t size) {
    if (g_failAfterBytes <= 0) {
        errno = ENOSPC;
        return -1;
    }
    const std::size_t n = std::min<std::size_t>(size, static_cast<std::size_t>(g_failAfterBytes));
    g_failAfterBytes -= static_cast<int>(n);
    return ::write(fd, data, n);
}

std::size_t entries(const std::string& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

} // namespace

TEST(AtomicFile, AFullDiskKeepsTheOldFileAndSaysWhy) {
    testsupport::TempDir dir;
    const std::string path = dir.file("a.bin");
    testsupport::writeBytes(path, {7, 7});
    for (const int letThrough : {0, 1000}) {
        g_failAfterBytes = letThrough;
        const common::ScopedWriteFunctionForTesting full(writeUntilFull);
        const auto result = common::writeFileAtomically(path, std::vector<std::uint8_t>(5000, 1));
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find(std::strerror(ENOSPC)), std::string::npos) << result.error;
        EXPECT_EQ(testsupport::readBytes(path), (std::vector<std::uint8_t>{7, 7}));
        EXPECT_EQ(entries(dir.path()), 1u); // no temporary left
    }
}

// Both ways a save can fail before the rename, also when the tests run as root: the temporary
// cannot be created beside the file (its name, 7 characters longer, is too long for the folder),
// and the disk refuses the bytes (through the write seam).
TEST(AtomicFile, AFailedWriteKeepsTheOldFile) {
    testsupport::TempDir dir;
    const std::string longName = dir.file(std::string(250, 'n'));
    testsupport::writeBytes(longName, {7, 7});
    const auto noTemporary = common::writeFileAtomically(longName, std::vector<std::uint8_t>{1});
    EXPECT_FALSE(noTemporary.ok);
    EXPECT_NE(noTemporary.error.find("cannot create a file beside"), std::string::npos) << noTemporary.error;
    EXPECT_EQ(testsupport::readBytes(longName), (std::vector<std::uint8_t>{7, 7}));

    const std::string path = dir.file("a.bin");
    testsupport::writeBytes(path, {7, 7});
    const common::ScopedWriteFunctionForTesting failing([](int, const void*, std::size_t) -> ssize_t {
        errno = EIO;
        return -1;
    });
    const auto result = common::writeFileAtomically(path, std::vector<std::uint8_t>{1});
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(std::strerror(EIO)), std::string::npos) << result.error;
    EXPECT_EQ(testsupport::readBytes(path), (std::vector<std::uint8_t>{7, 7}));
    EXPECT_EQ(entries(dir.path()), 2u); // no temporary left
}

TEST(AtomicFile, WritesThroughSymlinksAndKeepsModeAndHardLinks) {
    testsupport::TempDir dir;
    const std::string shared = dir.file("shared.bin");
    testsupport::writeBytes(shared, {1});
    ASSERT_EQ(::chmod(shared.c_str(), 0640), 0);
    ASSERT_EQ(::symlink("shared.bin", dir.file("link.bin").c_str()), 0); // relative target
    ASSERT_EQ(::symlink("link.bin", dir.file("chain.bin").c_str()), 0);

    ASSERT_TRUE(common::writeFileAtomically(dir.file("chain.bin"), std::vector<std::uint8_t>{2, 2}).ok);
    struct stat link {};
    ASSERT_EQ(::lstat(dir.file("chain.bin").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(testsupport::readBytes(shared), (std::vector<std::uint8_t>{2, 2}));
    struct stat info {};
    ASSERT_EQ(::stat(shared.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // A second name of the same file sees the new content too.
    ASSERT_EQ(::link(shared.c_str(), dir.file("second.bin").c_str()), 0);
    ASSERT_TRUE(common::writeFileAtomically(shared, std::vector<std::uint8_t>{3, 3, 3}).ok);
    EXPECT_EQ(testsupport::readBytes(dir.file("second.bin")), (std::vector<std::uint8_t>{3, 3, 3}));
    ASSERT_EQ(::stat(shared.c_str(), &info), 0);
    EXPECT_EQ(info.st_nlink, 2u);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // A full disk is found on the copy, before the hard-linked file is touched.
    g_failAfterBytes = 0;
    {
        const common::ScopedWriteFunctionForTesting full(writeUntilFull);
        EXPECT_FALSE(common::writeFileAtomically(shared, std::vector<std::uint8_t>{4}).ok);
    }
    EXPECT_EQ(testsupport::readBytes(dir.file("second.bin")), (std::vector<std::uint8_t>{3, 3, 3}));
    EXPECT_EQ(entries(dir.path()), 4u);

    // A new file is an ordinary user file.
    ASSERT_TRUE(common::writeFileAtomically(dir.file("new.bin"), std::vector<std::uint8_t>{1}).ok);
    ASSERT_EQ(::stat(dir.file("new.bin").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}
