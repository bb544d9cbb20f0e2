#pragma once
// A program the test starts and ends itself: its stdout is read line by line with bounded
// waits, stderr goes to a file, and it is stopped by its own PID (SIGTERM or SIGINT, then
// SIGKILL when it does not end in time). The destructor always reaps it.

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tervane::testsupport {

class ChildProcess {
public:
    // Starts program with arguments; stderr goes to errFile ("" = /dev/null).
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& errFile = "");
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }

    // The next whole stdout line, or empty when none came within timeout or stdout closed.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);

    // Sends signal and waits up to timeout for the exit; returns the exit status, or -1 when
    // it had to be killed or ended by a signal.
    int stop(int signal, std::chrono::milliseconds timeout);
    // Waits up to timeout for an exit on its own; -1 when it did not end (it is then killed).
    int wait(std::chrono::milliseconds timeout);

private:
    int reap(std::chrono::milliseconds timeout);

    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_buffer;
    std::optional<int> m_status;
};

} // namespace tervane::testsupport
