// Which datagrams tervanectl takes as the controller's answer: only from its address and
// port, only after the request, and only with the head and length the answer needs.

#include "CliHarness.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace tervane::clitest;

namespace {

// A socket on 127.0.0.1 that answers the first request it gets with the given bytes, sent
// from the socket `from` (itself when from < 0). Bounded to two seconds.
class FakeController {
public:
    // Two loopback sockets: m_fd receives the request and normally answers, and m_stranger exists
    // only to send the same answer from a second port.
    explicit FakeController(std::vector<std::uint8_t> answer) : m_answer(std::move(answer)) {
        m_fd = bindLoopback();
        m_stranger = bindLoopback();
    }
    // Joins the answering thread before closing the sockets it uses; a thread that got no request
    // still ends after its two-second poll.
    ~FakeController() {
        if (m_thread.joinable()) m_thread.join();
        ::close(m_fd);
        ::close(m_stranger);
    }
    // The port tervanectl is told to send to.
    std::uint16_t port() const { return portOf(m_fd); }
    void answerOnce(bool fromStranger) {
        // The reply goes to the sender's address and port taken from recvfrom, so it reaches
        // tervanectl's local port whichever socket sends it.
        m_thread = std::thread([this, fromStranger] {
            pollfd p{m_fd, POLLIN, 0};
            // Nothing within 2000 ms, or a poll error: the thread ends without answering.
            if (::poll(&p, 1, 2000) <= 0) return;
            std::uint8_t buffer[2048];
            sockaddr_in peer{};
            socklen_t length = sizeof peer;
            if (::recvfrom(m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&peer), &length) < 0) return;
            ::sendto(fromStranger ? m_stranger : m_fd, m_answer.data(), m_answer.size(), 0,
                     reinterpret_cast<sockaddr*>(&peer), length);
        });
    }

private:
    static int bindLoopback() {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        // The zeroed address leaves port 0, so the system picks a free port, read back later by
        // portOf.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        return fd;
    }
    static std::uint16_t portOf(int fd) {
        sockaddr_in a{};
        socklen_t length = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
        return ntohs(a.sin_port);
    }
    std::vector<std::uint8_t> m_answer;
    int m_fd = -1;
    int m_stranger = -1;
    std::thread m_thread;
};

std::vector<std::string> withArguments(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<std::uint8_t> statusReply() {
    std::vector<std::uint8_t> reply = qvNet({0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x3B, 0x03, 0xE9, 0, 0, 0, 2, 5});
    return reply; // 25 bytes: input 1, QV-315, serial 1001, controller 2.5
}

// Four cases, each with its own fake controller: the real answer, the same bytes from a wrong
// port, a bare head, and a wrong head of the right length.
TEST(AnswerTrust, OnlyTheControllersWholeAnswerCounts) {
    {
        FakeController real(statusReply());
        // false: the answer comes from the same socket that received the request.
        real.answerOnce(false);
        const RunResult r = runTervanectl(withArguments(loopbackOptions(real.port()), {"query", "--json"}));
        ASSERT_EQ(r.exitStatus, 0) << r.err;
        EXPECT_EQ(r.json()["serial"], 1001);
    }
    {
        FakeController stranger(statusReply());
        stranger.answerOnce(true); // the same bytes from another port
        const RunResult r = runTervanectl(withArguments(loopbackOptions(stranger.port()), {"query"}));
        EXPECT_EQ(r.exitStatus, 1);
        EXPECT_NE(r.err.find("Device answer not received !"), std::string::npos) << r.err;
    }
    {
        // Only the six-byte head, with the right text, so only the length is at fault.
        FakeController bare(qvNet({}));
        bare.answerOnce(false);
        const RunResult r = runTervanectl(withArguments(loopbackOptions(bare.port()), {"query"}));
        EXPECT_EQ(r.exitStatus, 1);
        EXPECT_NE(r.err.find("Unknown Message !: the status reply has 6 bytes, fewer than the 25 it needs"),
                  std::string::npos)
            << r.err;
    }
    {
        // Padded with zeros to the 25 bytes a status reply has, so the length passes and only the
        // head is wrong; the program command checks that head too.
        std::vector<std::uint8_t> wrongHead = ascii("QX-Net");
        wrongHead.resize(25, 0);
        FakeController device(wrongHead);
        device.answerOnce(false);
        const RunResult r = runTervanectl(withArguments(loopbackOptions(device.port()), {"program", "--memory", "1"}));
        EXPECT_EQ(r.exitStatus, 1);
        EXPECT_NE(r.err.find("does not begin with \"QV-Net\""), std::string::npos) << r.err;
    }
}

} // namespace
