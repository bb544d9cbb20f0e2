/*
 * Runs tervanectl as a forked child with its standard output and error on two pipes, reads both
 * until they close or a deadline passes, and returns the text with the exit status. Both public
 * runners go through runChild, and the file-size variant fixes a 20-second wait and sets the limit
 * in the child before exec. loopbackOptions and qvNet build the options and hand-written datagrams
 * the tests share.
 */
#include "CliHarness.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tervane::clitest {

namespace {
// Both pipes are close-on-exec; on a failed pipe2 the result comes back with exitStatus -1 and
// empty output.
RunResult runChild(const std::vector<std::string>& arguments, int timeoutMs, long long fileSizeLimit) {
    RunResult result;
    int outPipe[2];
    int errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0) return result;
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return result;
    }
    std::vector<std::string> argv = {TERVANECTL_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        // dup2 gives copies without the close-on-exec flag, so only these two descriptors survive
        // execv.
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        if (fileSizeLimit >= 0) {
            // Writes beyond the limit fail with EFBIG instead of killing the program.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execv(cargv[0], cargv.data());
        // Reached only when execv fails; the parent then reads exit status 127.
        _exit(127);
    }
    // The parent's copies of the write ends must close, or read would never return 0 once the
    // child exits; with a failed fork (pid -1) the reads end at once and exitStatus stays -1.
    close(outPipe[1]);
    close(errPipe[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    bool timedOut = false;
    char buffer[4096];
    while (open > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        // On timeout or error the loop only rechecks the deadline.
        if (poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            // POLLHUP is read too, since a closed pipe then returns 0 and is marked done with fd
            // -1, which poll ignores.
            if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP)) == 0) continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
            }
        }
    }
    if (timedOut && pid > 0) kill(pid, SIGKILL);
    for (auto& f : fds)
        if (f.fd >= 0) close(f.fd);
    int status = 0;
    // exitStatus stays -1 after a timeout or an exit by signal.
    if (pid > 0 && waitpid(pid, &status, 0) == pid && !timedOut && WIFEXITED(status))
        result.exitStatus = WEXITSTATUS(status);
    return result;
}
} // namespace

RunResult runTervanectl(const std::vector<std::string>& arguments, int timeoutMs) {
    return runChild(arguments, timeoutMs, -1);
}

RunResult runTervanectlWithFileSizeLimit(const std::vector<std::string>& arguments, long long limitBytes) {
    return runChild(arguments, 20000, limitBytes);
}

// Free answer and stream ports, so no test ever takes the window's fixed port 56789.
std::vector<std::string> loopbackOptions(std::uint16_t simPort) {
    return {"--address",    "127.0.0.1",
            "--port",       std::to_string(simPort),
            "--local-port", std::to_string(freeLoopbackPort()),
            "--ts-port",    std::to_string(freeLoopbackPort())};
}

std::vector<std::uint8_t> qvNet(std::initializer_list<std::uint8_t> tail) {
    std::vector<std::uint8_t> d = {'Q', 'V', '-', 'N', 'e', 't'};
    for (std::uint8_t b : tail) d.push_back(b);
    return d;
}

} // namespace tervane::clitest
