/*
 * Runs a program through fork and execv, with its stdout on a pipe and its stderr in a file, then
 * reads its output line by line and collects its exit status. readLine reads pipe chunks into
 * m_buffer and hands out one whole line per call. reap polls waitpid and caches the result in
 * m_status, which stop, wait and the destructor check so the child is reaped once. stop falls back
 * to SIGKILL when reap reports -2.
 */
#include "support/ChildProcess.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tervane::testsupport {

namespace {
using Clock = std::chrono::steady_clock;
// How often reap asks waitpid whether the child has ended.
constexpr std::chrono::milliseconds kReapPoll{20};
constexpr std::chrono::milliseconds kKillWait{2000};
} // namespace

// When pipe2 fails, m_pid stays -1, so started() is false and stop and wait return -1.
ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& errFile) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> cargv;
    // The pointers go into the argv strings, which stay alive until execv copies them in the
    // child.
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    const std::string errPath = errFile.empty() ? "/dev/null" : errFile;
    m_pid = fork();
    // In the child, stdout goes to the pipe; exit code 127 means execv itself failed.
    if (m_pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) dup2(err, STDERR_FILENO);
        execv(cargv[0], cargv.data());
        _exit(127);
    }
    // The parent closes its copy of the write end, so that read sees end-of-file once the child
    // closes stdout.
    close(out[1]);
    m_out = out[0];
}

ChildProcess::~ChildProcess() {
    // Only a child whose status was never collected is killed here.
    if (m_pid > 0 && !m_status) stop(SIGKILL, kKillWait);
    if (m_out >= 0) close(m_out);
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (true) {
        // A line buffered by an earlier read is returned before waiting; the newline is dropped.
        if (const auto nl = m_buffer.find('\n'); nl != std::string::npos) {
            std::string line = m_buffer.substr(0, nl);
            m_buffer.erase(0, nl + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (m_out < 0 || left.count() <= 0) return std::nullopt;
        pollfd p{m_out, POLLIN, 0};
        // A timeout or interrupted poll loops back, and the remaining time is computed again.
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char chunk[4096];
        const ssize_t n = read(m_out, chunk, sizeof chunk);
        // On end-of-file or error the pipe is closed; lines already buffered can still be read
        // later.
        if (n <= 0) {
            close(m_out);
            m_out = -1;
            return std::nullopt;
        }
        m_buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

// Returns -2 when the child has not ended by the deadline; the loop always checks at least once.
int ChildProcess::reap(std::chrono::milliseconds timeout) {
    if (m_status) return *m_status;
    const auto deadline = Clock::now() + timeout;
    do {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // A child ended by a signal is recorded as -1.
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return *m_status;
        }
        std::this_thread::sleep_for(kReapPoll);
    } while (Clock::now() < deadline);
    return -2;
}

int ChildProcess::stop(int signal, std::chrono::milliseconds timeout) {
    if (m_pid <= 0) return -1;
    if (m_status) return *m_status;
    kill(m_pid, signal);
    const int status = reap(timeout);
    if (status != -2) return status;
    kill(m_pid, SIGKILL);
    reap(kKillWait);
    // Recorded as -1 even if the last reap missed the exit, so the destructor does not kill the
    // child again.
    m_status = -1;
    return -1;
}

int ChildProcess::wait(std::chrono::milliseconds timeout) {
    if (m_pid <= 0) return -1;
    const int status = reap(timeout);
    if (status != -2) return status;
    stop(SIGKILL, kKillWait);
    return -1;
}

} // namespace tervane::testsupport
