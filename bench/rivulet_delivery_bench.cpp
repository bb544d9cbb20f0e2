// Delivery rate of librivulet.so against plain recv() on a socket, both over loopback
// (127.0.0.1 only). A windowed sender keeps both receivers' socket buffers from overflowing,
// so the two measure the same number of datagrams. Counter "vs_recv": Rivulet's rate / recv's.

#include "rivulet/Rivulet.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr int kDatagrams = 20'000;
constexpr int kWindow = 48;
constexpr std::size_t kDatagramBytes = 1460;
constexpr auto kDeadline = std::chrono::seconds(10);

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Sends kDatagrams, never more than kWindow ahead of `received`; stops at the deadline.
void sendWindowed(std::uint16_t port, const std::atomic<int>& received) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in target = loopback(port);
    std::vector<std::uint8_t> datagram(kDatagramBytes, 0x47);
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    for (int n = 0; n < kDatagrams && std::chrono::steady_clock::now() < deadline; ++n) {
        while (n - received.load(std::memory_order_acquire) >= kWindow && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    }
    ::close(fd);
}

// Datagrams per second through plain recv(); returns 0 when the run did not complete.
double plainRecvRate() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local = loopback(0);
    ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    socklen_t length = sizeof local;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
    std::atomic<int> received{0};
    std::vector<std::uint8_t> buffer(2000);
    const auto start = std::chrono::steady_clock::now();
    std::thread sender(sendWindowed, ntohs(local.sin_port), std::cref(received));
    pollfd watched{fd, POLLIN, 0};
    while (received.load() < kDatagrams && ::poll(&watched, 1, 500) > 0) {
        if (::recv(fd, buffer.data(), buffer.size(), 0) > 0) received.fetch_add(1, std::memory_order_release);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sender.join();
    ::close(fd);
    return received.load() == kDatagrams ? kDatagrams / seconds : 0.0;
}

// The same through startReceive/receive; the port comes from a probe bound to 0.
double rivuletRate() {
    std::uint16_t port = 0;
    std::int32_t started = -1;
    for (int attempt = 0; attempt < 5 && started != 0; ++attempt) {
        const int probe = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local = loopback(0);
        ::bind(probe, reinterpret_cast<sockaddr*>(&local), sizeof local);
        socklen_t length = sizeof local;
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&local), &length);
        ::close(probe);
        port = ntohs(local.sin_port);
        started = startReceive(htonl(INADDR_LOOPBACK), port, 2000, 1000, RIVULET_INFINITE);
    }
    if (started != 0) return 0.0;
    std::atomic<int> received{0};
    std::vector<std::uint8_t> buffer(2000);
    const auto start = std::chrono::steady_clock::now();
    std::thread sender(sendWindowed, port, std::cref(received));
    while (received.load() < kDatagrams && receive(buffer.data(), 2000, 500) > 0)
        received.fetch_add(1, std::memory_order_release);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sender.join();
    stopReceive();
    return received.load() == kDatagrams ? kDatagrams / seconds : 0.0;
}

void BM_PlainRecvBaseline(benchmark::State& state) {
    double rate = 0;
    for (auto _ : state) rate = plainRecvRate();
    state.counters["datagrams_per_s"] = rate;
}
BENCHMARK(BM_PlainRecvBaseline)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_RivuletDelivery(benchmark::State& state) {
    const double baseline = plainRecvRate();
    double rate = 0;
    for (auto _ : state) rate = rivuletRate();
    state.counters["datagrams_per_s"] = rate;
    state.counters["vs_recv"] = baseline > 0 ? rate / baseline : 0.0;
}
BENCHMARK(BM_RivuletDelivery)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
