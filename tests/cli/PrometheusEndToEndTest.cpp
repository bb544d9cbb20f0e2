// The whole road to a real Prometheus server: simulated controllers on 127.0.0.2..4, the
// exporter on 127.0.0.1, and Debian's prometheus scraping it on 127.0.0.1. Prometheus's
// HTTP API must then say tervane_up is 1 for the answering devices and 0 for the silent one.
// Skips when prometheus is not installed. Every process it starts is stopped by its PID.

#include "sim/SimulatedDevice.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <csignal>
#include <filesystem>
#include <map>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace tervane;
using namespace std::chrono_literals;

namespace {

// Checked before anything starts, so a host without Prometheus skips the test instead of failing
// it.
constexpr const char* kPrometheus = "/usr/bin/prometheus";
// Upper bound on polling; the loop leaves earlier once all three series are present and rack3
// reads 0.
constexpr auto kScrapeDeadline = 60s;

// Port 0 lets the system pick the port, and 0x7F000002 is 127.0.0.2. Answering devices drift and
// the silent one does not. Returns nullptr when start fails, which the test asserts against.
std::unique_ptr<sim::SimulatedDevice> device(std::uint32_t address, bool silent) {
    sim::SimOptions o;
    o.port = 0;
    o.bindAddress = address;
    o.misbehaviour.silent = silent;
    o.drift.enabled = !silent;
    auto d = std::make_unique<sim::SimulatedDevice>(o);
    return d->start() ? std::move(d) : nullptr;
}

// Binds port 0 on loopback and reads back the port the kernel assigned with getsockname. Returns 0
// if bind or getsockname fails. The socket is closed again so Prometheus can bind that port
// itself.
int freeTcpPort() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

// tervane_up per device as Prometheus has it now; empty while it has not scraped.
std::map<std::string, std::string> upAsPrometheusSees(int port) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(1, 0);
    client.set_read_timeout(2, 0);
    std::map<std::string, std::string> up;
    // Instant query for tervane_up. Each result series carries its device label and a [timestamp,
    // value] pair in which Prometheus gives the value as a string, hence the string map.
    const auto response = client.Get("/api/v1/query?query=tervane_up");
    if (!response || response->status != 200) return up;
    // Parses without exceptions: a malformed body only marks the result discarded and yields an
    // empty map, so the polling loop simply tries again.
    const auto j = nlohmann::json::parse(response->body, nullptr, false);
    if (j.is_discarded() || j.value("status", "") != "success") return up;
    for (const auto& series : j["data"]["result"]) up[series["metric"].value("device", "")] = series["value"][1];
    return up;
}

TEST(PrometheusEndToEnd, ScrapedUpIsOneForAnsweringDevicesAndZeroForTheSilentOne) {
    if (!std::filesystem::exists(kPrometheus))
        GTEST_SKIP() << "prometheus is not installed (scripts/setup installs it)";
    auto first = device(0x7F000002, false);
    auto second = device(0x7F000003, false);
    auto silent = device(0x7F000004, true);
    ASSERT_TRUE(first && second && silent);

    testsupport::TempDir folder;
    testsupport::ChildProcess exporter(TERVANECTL_PATH,
                                       {"exporter", "--listen", "127.0.0.1:0", "--interval", "0.5", "--device",
                                        "rack1=127.0.0.2:" + std::to_string(first->port()), "--device",
                                        "rack2=127.0.0.3:" + std::to_string(second->port()), "--device",
                                        "rack3=127.0.0.4:" + std::to_string(silent->port())},
                                       folder.file("exporter.log"));
    const auto line = exporter.readLine(5000ms);
    ASSERT_TRUE(line);
    const int exporterPort = std::stoi(line->substr(line->find("127.0.0.1:") + 10));

    // A one-second scrape interval keeps the wait short against the exporter's 0.5 s polling
    // interval.
    testsupport::writeText(folder.file("prometheus.yml"),
                           "global:\n  scrape_interval: 1s\n  evaluation_interval: 1s\n"
                           "scrape_configs:\n  - job_name: tervane\n    static_configs:\n"
                           "      - targets: ['127.0.0.1:" +
                               std::to_string(exporterPort) + "']\n");
    const int webPort = freeTcpPort();
    testsupport::ChildProcess prometheus(kPrometheus,
                                         {"--config.file=" + folder.file("prometheus.yml"),
                                          "--storage.tsdb.path=" + folder.file("data"),
                                          "--web.listen-address=127.0.0.1:" + std::to_string(webPort)},
                                         folder.file("prometheus.log"));
    ASSERT_TRUE(prometheus.started());

    std::map<std::string, std::string> up;
    for (auto deadline = std::chrono::steady_clock::now() + kScrapeDeadline;
         std::chrono::steady_clock::now() < deadline;) {
        up = upAsPrometheusSees(webPort);
        // Stops polling only when all three devices have a series and the silent one already reads
        // 0.
        if (up.size() == 3 && up["rack3"] == "0") break;
        std::this_thread::sleep_for(500ms);
    }
    EXPECT_EQ(up["rack1"], "1");
    EXPECT_EQ(up["rack2"], "1");
    EXPECT_EQ(up["rack3"], "0");
    // Prometheus is stopped first and gets the longer grace time. Both must exit with status 0 on
    // SIGTERM.
    EXPECT_EQ(prometheus.stop(SIGTERM, 20000ms), 0);
    EXPECT_EQ(exporter.stop(SIGTERM, 5000ms), 0);
}

} // namespace
