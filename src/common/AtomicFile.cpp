/*
 * Replaces a file's content so that readers see either the old bytes or the new ones.
 * writeFileAtomically first follows the symlink chain to the real target. It writes the bytes into
 * an mkstemp file named after that target, so the copy shares the target's folder and filesystem,
 * copies the old mode and owner onto it, flushes and closes it, then renames it over the target
 * and flushes the folder. A target with several hard links is instead rewritten in place by
 * rewriteInPlace, once the copy is complete on disk. Every data write goes through g_write, which
 * ScopedWriteFunctionForTesting swaps and later restores.
 */
#include "common/AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tervane::common {
namespace {

constexpr mode_t kNewFileMode = 0644;
constexpr int kMaxSymlinkDepth = 40; // as the kernel's own limit

ssize_t systemWrite(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }

WriteFunction g_write = systemWrite;

std::string errorText(int error) { return std::strerror(error); }

// Gives the parent folder used for joining link targets and for the folder flush: "conf" gives
// ".", "/conf" gives "/", "a/b/conf" gives "a/b".
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The file a write to path lands in: symlinks followed (relative targets against the link's
// folder); a dangling link names the file it would create.
bool resolveSymlinks(const std::string& path, std::string& resolved, std::string& error) {
    resolved = path;
    for (int depth = 0; depth < kMaxSymlinkDepth; ++depth) {
        struct stat info {};
        // Stops at the first name that is not a link, and also when lstat fails, so the missing
        // end of a dangling link comes back as the name to create.
        if (::lstat(resolved.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(resolved.c_str(), target, sizeof target - 1);
        if (n < 0) {
            error = "cannot follow the link " + resolved + ": " + errorText(errno);
            return false;
        }
        const std::string link(target, static_cast<std::size_t>(n));
        // A relative target is joined to the link's own folder: a link /etc/app/conf pointing to
        // ../shared/conf resolves to /etc/app/../shared/conf.
        resolved = (link.front() == '/') ? link : folderOf(resolved) + "/" + link;
    }
    error = "cannot follow the link " + path + ": " + errorText(ELOOP);
    return false;
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = g_write(fd, bytes.data() + written, bytes.size() - written);
        // An interrupted call is retried, and a short write advances by n and loops for the rest.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // A zero-byte write would loop forever, so it is reported as ENOSPC and the caller's
        // message reads as a full disk.
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Flushing the folder makes the rename itself durable; an fsync error here is ignored.
void flushFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return; // the data itself is flushed; a folder we cannot open stays unflushed
    ::fsync(fd);
    ::close(fd);
}

// Rewrites a hard-linked file in place, after the same bytes went whole into a flushed copy.
WriteResult rewriteInPlace(const std::string& target, const std::string& shown, std::span<const std::uint8_t> bytes) {
    // O_NOFOLLOW works because target is already resolved. Without O_TRUNC the old bytes stay
    // until they are overwritten, and the ftruncate after the write cuts only a longer old tail,
    // never the new content.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return {false, "cannot open " + shown + ": " + errorText(errno)};
    if (!writeAll(fd, bytes) || ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || ::fsync(fd) != 0) {
        const int saved = errno;
        ::close(fd);
        return {false, "cannot write " + shown + ": " + errorText(saved)};
    }
    if (::close(fd) != 0) return {false, "cannot close " + shown + ": " + errorText(errno)};
    return {true, {}};
}

} // namespace

WriteResult writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::string target;
    std::string error;
    if (!resolveSymlinks(path, target, error)) return {false, error};

    struct stat old {};
    // stat follows links, but target is already the end of the chain; any stat failure counts as a
    // new file.
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) return {false, "cannot replace " + path + ": it is not a regular file"};

    std::string temporary = target + ".XXXXXX";
    // mkstemp replaces the XXXXXX in the string itself, so temporary then holds the real name that
    // every cleanup unlinks.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return {false, "cannot create a file beside " + path + ": " + errorText(errno)};

    auto fail = [&](const char* what) {
        const int saved = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return WriteResult{false, std::string(what) + " " + path + ": " + errorText(saved)};
    };

    if (!writeAll(fd, bytes)) return fail("cannot write");
    // mkstemp creates 0600: take the old file's permissions (and owner, where allowed).
    if (::fchmod(fd, exists ? (old.st_mode & 07777) : kNewFileMode) != 0) return fail("cannot set the mode of");
    if (exists && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Only root may give a file away; the owner of a file we may write is usually us.
    }
    if (::fsync(fd) != 0) return fail("cannot flush");
    // This is handled apart from fail, which would close the descriptor a second time.
    if (::close(fd) != 0) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        return {false, "cannot close " + path + ": " + errorText(saved)};
    }

    if (exists && old.st_nlink > 1) {
        WriteResult inPlace = rewriteInPlace(target, path, bytes);
        if (inPlace.ok) ::unlink(temporary.c_str());
        else inPlace.error += "; the new content is kept in " + temporary;
        return inPlace;
    }
    // rename swaps the name in one step, and both files share one folder, so the rename never
    // crosses filesystems.
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        return {false, "cannot replace " + path + ": " + errorText(saved)};
    }
    flushFolder(folderOf(target));
    return {true, {}};
}

// Saves the current function so the destructor can restore it; nested scopes unwind in reverse
// order.
ScopedWriteFunctionForTesting::ScopedWriteFunctionForTesting(WriteFunction replacement) : m_previous(g_write) {
    g_write = replacement;
}

ScopedWriteFunctionForTesting::~ScopedWriteFunctionForTesting() { g_write = m_previous; }

} // namespace tervane::common
