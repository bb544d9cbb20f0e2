/*
 * Loads a saved sample into memory and reports failures. The file is opened without blocking and
 * checked with fstat to be a regular file within the limit before any read. The buffer is then
 * filled in a loop. failSampleFile maps the two kinds of failure to different exit statuses and
 * messages.
 */
#include "cli/SampleFile.h"

#include "cli/CommandContext.h"
#include "cli/ExitStatus.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tervane::cli {

namespace {

// Builds a result with no data and size 0 that carries only the failure and its reason.
SampleFile failed(SampleFile::Failure failure, std::string error) {
    SampleFile out;
    out.failure = failure;
    out.error = std::move(error);
    return out;
}

// Closes the descriptor on every return path of readSampleFile.
class OpenFile {
public:
    explicit OpenFile(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
    ~OpenFile() {
        if (m_fd >= 0) ::close(m_fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

SampleFile readSampleFile(const std::string& path, std::size_t limitBytes) {
    const OpenFile file(path);
    // errno is read at once, before any other call can change it.
    if (file.fd() < 0) return failed(SampleFile::Failure::CannotRead, std::strerror(errno));
    struct stat status {};
    if (::fstat(file.fd(), &status) != 0) return failed(SampleFile::Failure::CannotRead, std::strerror(errno));
    // A directory, FIFO or device counts as not a sample, not as a read failure, which gives exit
    // 2.
    if (!S_ISREG(status.st_mode)) return failed(SampleFile::Failure::NotASample, "not a regular file");
    const auto size = static_cast<std::size_t>(status.st_size);
    // The negative check comes first in meaning, since a negative st_size cast to size_t would
    // look huge.
    if (status.st_size < 0 || size > limitBytes)
        return failed(SampleFile::Failure::NotASample, std::to_string(status.st_size) +
                                                           " bytes, more than a sample holds (" +
                                                           std::to_string(limitBytes) + ")");
    SampleFile out;
    // An empty file still gets a one-byte buffer, so data is never null, while size stays 0.
    out.data.reset(new std::uint8_t[size > 0 ? size : 1]);
    while (out.size < size) {
        const ssize_t got = ::read(file.fd(), out.data.get() + out.size, size - out.size);
        // An interrupted read is retried without losing the bytes already read.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return failed(SampleFile::Failure::CannotRead, std::strerror(errno));
        // If the file shrank, the result keeps the bytes read, with a size smaller than the one
        // checked.
        if (got == 0) break; // shrank since fstat
        out.size += static_cast<std::size_t>(got);
    }
    return out;
}

// NotASample gives a usage error; every other failure gives a local failure. Both messages point
// to sample --save.
int failSampleFile(CommandContext& context, const std::string& path, const SampleFile& file) {
    if (file.failure == SampleFile::Failure::NotASample)
        return context.fail(kExitUsageError,
                            path + " is no saved sample: " + file.error + "; give a file saved by sample --save");
    return context.fail(kExitLocalFailure,
                        "cannot read " + path + ": " + file.error + "; give a file saved by sample --save");
}

} // namespace tervane::cli
