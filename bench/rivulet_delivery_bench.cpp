// librivulet.so against a plain recvfrom() loop, in the same process run, over loopback
// (127.0.0.1 only). One paced sender sends 1-second bursts of 1460-byte datagrams; Rivulet
// is driven as the sampling run drives it (slots of 2000 bytes, 1000 slots, receive waits of
// 1000 ms, each datagram copied on into a sample stream). Both sockets ask for the same
// 12,500,000-byte receive buffer.
//
// Per rate (Mbit/s; 0 = unpaced) three runs of each, alternating which goes first:
//   plain_lossfree / rivulet_lossfree  runs without a lost datagram (of 3)
//   plain_cpu_us / rivulet_cpu_us      CPU per datagram received: the process's CPU time
//                                      less the sender thread's (Rivulet: both its threads)
//   cpu_ratio                          rivulet_cpu_us / plain_cpu_us
//   plain_lost_max / rivulet_lost_max  the most datagrams one run lost
//   sent_mbit                          the rate the sender reached, over all six runs
// The sender paces on 100 us ticks: at each tick it sends what is due, then sleeps.

#include "rivulet/Rivulet.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kDatagramBytes = 1460;
constexpr double kBurstSeconds = 1.0;
constexpr long kTickNs = 100'000;
constexpr int kRuns = 3;
constexpr int kReceiveBufferBytes = 12'500'000;
constexpr std::uint32_t kSlotSize = 2000;
constexpr std::uint32_t kSlotCount = 1000;
constexpr std::uint32_t kWaitMs = 1000;
constexpr std::size_t kSampleStreamBytes = 10'000'000;

double seconds(clockid_t clock) {
    timespec t{};
    ::clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

struct Sender {
    std::atomic<long> sent{0};
    std::atomic<bool> done{false};
    double cpuSeconds = 0;

    // Sends for kBurstSeconds at megabits per second (0: as fast as it can).
    void run(std::uint16_t port, double megabits) {
        const double cpuStart = seconds(CLOCK_THREAD_CPUTIME_ID);
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        const sockaddr_in target = loopback(port);
        std::vector<std::uint8_t> datagram(kDatagramBytes, 0x47);
        const double perSecond = megabits * 1e6 / (kDatagramBytes * 8.0);
        timespec tick{};
        ::clock_gettime(CLOCK_MONOTONIC, &tick);
        const double start = seconds(CLOCK_MONOTONIC);
        long count = 0;
        for (double now = start; now - start < kBurstSeconds; now = seconds(CLOCK_MONOTONIC)) {
            const long due = megabits > 0 ? long((now - start) * perSecond) + 1 : count + 64;
            for (; count < due; ++count) {
                std::memcpy(datagram.data(), &count, sizeof count);
                if (::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&target),
                             sizeof target) == ssize_t(datagram.size()))
                    sent.fetch_add(1, std::memory_order_relaxed);
            }
            if (megabits > 0) {
                tick.tv_nsec += kTickNs;
                if (tick.tv_nsec >= 1'000'000'000L) tick.tv_sec += 1, tick.tv_nsec -= 1'000'000'000L;
                ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &tick, nullptr);
            }
        }
        ::close(fd);
        cpuSeconds = seconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
        done.store(true, std::memory_order_release);
    }
    bool allReceived(long received) const { return done.load(std::memory_order_acquire) && received >= sent.load(); }
};

struct RunResult {
    long sent = 0;
    long received = 0;
    double cpuSeconds = 0; // receiving side only
};

// Runs one burst against `receiveOne` (returns false when the receiver gave up waiting).
template <typename ReceiveOne>
RunResult burst(std::uint16_t port, double megabits, ReceiveOne receiveOne) {
    Sender sender;
    RunResult r;
    const double cpuStart = seconds(CLOCK_PROCESS_CPUTIME_ID);
    std::thread thread(&Sender::run, &sender, port, megabits);
    while (!sender.allReceived(r.received) && receiveOne()) ++r.received;
    thread.join();
    r.cpuSeconds = seconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart - sender.cpuSeconds;
    r.sent = sender.sent.load();
    return r;
}

RunResult plainRun(double megabits) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    const int bytes = kReceiveBufferBytes;
    if (::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    const timeval wait{kWaitMs / 1000, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    sockaddr_in local = loopback(0);
    ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    socklen_t length = sizeof local;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
    std::vector<std::uint8_t> buffer(kSlotSize);
    const RunResult r = burst(ntohs(local.sin_port), megabits, [&] {
        for (;;) {
            const ssize_t n = ::recvfrom(fd, buffer.data(), buffer.size(), 0, nullptr, nullptr);
            if (n > 0) return true;
            if (n < 0 && errno == EINTR) continue;
            return false;
        }
    });
    ::close(fd);
    return r;
}

RunResult rivuletRun(double megabits) {
    std::int32_t started = -1;
    std::uint16_t port = 0;
    for (int attempt = 0; attempt < 5 && started != 0; ++attempt) {
        const int probe = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local = loopback(0);
        ::bind(probe, reinterpret_cast<sockaddr*>(&local), sizeof local);
        socklen_t length = sizeof local;
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&local), &length);
        ::close(probe);
        port = ntohs(local.sin_port);
        started = startReceive(htonl(INADDR_LOOPBACK), port, kSlotSize, kSlotCount, RIVULET_INFINITE);
    }
    if (started != 0) return {};
    std::vector<std::uint8_t> buffer(kSlotSize);
    std::vector<std::uint8_t> stream(kSampleStreamBytes);
    std::size_t position = 0;
    const RunResult r = burst(port, megabits, [&] {
        const std::int32_t n = receive(buffer.data(), kSlotSize, kWaitMs);
        if (n <= 0) return false;
        if (position + std::size_t(n) > stream.size()) position = 0;
        std::memcpy(stream.data() + position, buffer.data(), std::size_t(n));
        position += std::size_t(n);
        return true;
    });
    benchmark::DoNotOptimize(stream.data());
    stopReceive();
    return r;
}

void BM_LossFreeRate(benchmark::State& state) {
    const double megabits = double(state.range(0));
    int lossFree[2] = {0, 0};
    long lostMax[2] = {0, 0};
    double cpu[2] = {0, 0};
    long received[2] = {0, 0};
    long sent = 0;
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            for (int turn = 0; turn < 2; ++turn) {
                const int which = (run + turn) % 2; // 0 plain, 1 Rivulet
                const RunResult r = which == 0 ? plainRun(megabits) : rivuletRun(megabits);
                if (r.sent > 0 && r.received == r.sent) ++lossFree[which];
                lostMax[which] = std::max(lostMax[which], r.sent - r.received);
                cpu[which] += r.cpuSeconds;
                received[which] += r.received;
                sent += r.sent;
            }
        }
    }
    const double plainUs = received[0] > 0 ? cpu[0] / double(received[0]) * 1e6 : 0;
    const double rivuletUs = received[1] > 0 ? cpu[1] / double(received[1]) * 1e6 : 0;
    state.counters["plain_lossfree"] = lossFree[0];
    state.counters["rivulet_lossfree"] = lossFree[1];
    state.counters["plain_cpu_us"] = plainUs;
    state.counters["rivulet_cpu_us"] = rivuletUs;
    state.counters["cpu_ratio"] = plainUs > 0 ? rivuletUs / plainUs : 0;
    state.counters["sent_mbit"] = double(sent) * kDatagramBytes * 8 / (2.0 * kRuns * kBurstSeconds) / 1e6;
    state.counters["plain_lost_max"] = double(lostMax[0]);
    state.counters["rivulet_lost_max"] = double(lostMax[1]);
}
BENCHMARK(BM_LossFreeRate)
    ->ArgName("mbit")
    ->Arg(213)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(7000)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
