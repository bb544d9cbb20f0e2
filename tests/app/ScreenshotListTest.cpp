// The picture runs the build makes for the manuals: all pictures of a list from one start of
// the program, against the simulated device, while another program holds UDP port 56789 (as
// a window test or an open window may while the build runs).

#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace tervane::testsupport {
namespace {

constexpr std::uint16_t kFixedPort = 56789;

// Holds UDP 56789 on every address for the test's lifetime, when nobody else already does.
class PortHolder {
public:
    PortHolder() {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(kFixedPort);
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(m_fd);
            m_fd = -1; // taken already: held by someone else, which serves the test as well
        }
    }
    ~PortHolder() {
        if (m_fd >= 0) ::close(m_fd);
    }
    PortHolder(const PortHolder&) = delete;
    PortHolder& operator=(const PortHolder&) = delete;

private:
    int m_fd = -1;
};

bool isPng(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char head[8] = {};
    file.read(head, sizeof head);
    return file && std::string(head, 8) == "\x89PNG\r\n\x1a\n";
}

class ScreenshotList : public ::testing::Test {
protected:
    // Runs tervane on a list of lines; the exit status, or -1 when it did not end in time.
    int run(const std::vector<std::string>& lines) {
        std::ofstream list(folder.file("pictures.list"));
        list << "# a comment line\n\n";
        for (const std::string& line : lines) list << line << "\n";
        list.close();
        ChildProcess tervane(TERVANE_PATH, {"--screenshot-list", folder.file("pictures.list")}, folder.file("err.txt"));
        return tervane.wait(60s);
    }
    std::string picture(const std::string& name) const { return folder.file(name); }

    TempDir folder;
};

TEST_F(ScreenshotList, TakesEveryPictureInOneStartAndNeverNeedsTheFixedPort) {
    PortHolder holder;
    // The query run exits 1 when the simulated device does not answer: with the fixed port
    // held, it answers only because the run talks from a port of its own.
    ASSERT_EQ(run({"--screenshot " + picture("start.png"),
                   "--simulate 324 --screenshot " + picture("quad.png") + " --reveal --query"}),
              0);
    EXPECT_TRUE(isPng(picture("start.png")));
    EXPECT_TRUE(isPng(picture("quad.png")));
}

TEST_F(ScreenshotList, ALineWithoutAPictureEndsTheListAsAUsageError) {
    // The window must never be left open waiting for a click: the list stops at that line.
    EXPECT_EQ(
        run({"--screenshot " + picture("first.png"), "--reveal --simulate", "--screenshot " + picture("third.png")}),
        2);
    EXPECT_TRUE(isPng(picture("first.png")));
    EXPECT_FALSE(std::ifstream(picture("third.png")).good());
    // A list naming itself again would start over without end.
    EXPECT_EQ(run({"--screenshot " + picture("x.png") + " --screenshot-list " + folder.file("pictures.list")}), 2);
}

} // namespace
} // namespace tervane::testsupport
