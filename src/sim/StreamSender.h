#pragma once
// Sends the "Send TS to Me" stream: 1460-byte datagrams of 1,428 TS bytes and a 32-byte
// trailer (25 MHz time stamp, 8-bit sequence counter) to 127.0.0.1 only, paced on the
// monotonic clock at the chosen bit rate, until stopped or the maximum duration is over.
// start/stop may be called from any thread.

#include "sim/DeviceBlocks.h"
#include "sim/SimOptions.h"
#include "sim/SimProtocol.h"
#include "sim/TsSource.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

namespace tervane::sim {

using StreamDatagram = std::array<std::uint8_t, kStreamDatagramSize>;

inline constexpr std::uint8_t kNearWrapSequence = 250;
inline constexpr std::uint32_t kNearWrapTimestamp = 0xFFFFFFFFu - 250'000u; // wraps after 10 ms

// Payload followed by the trailer: time stamp LE at trailer byte 1, sequence at byte 7.
StreamDatagram buildStreamDatagram(std::span<const std::uint8_t, kStreamPayloadSize> payload, std::uint32_t timestamp,
                                   std::uint8_t sequence);

// The TS rate in 188-byte packets that a programmed module carries: symbol rate x bits per
// symbol x 188 / 204 (the modulator adds 16 parity bytes to each packet). 0 when the block
// is absent or names no known constellation or rate.
std::int64_t programmedStreamBitRate(const std::optional<ModuleBlock>& block);

class StreamSender {
public:
    StreamSender(StreamOptions options, TsSource source);
    ~StreamSender();
    StreamSender(const StreamSender&) = delete;
    StreamSender& operator=(const StreamSender&) = delete;

    // Starts (or restarts) a stream to 127.0.0.1:port. programmedBitRate is the rate taken when
    // the options ask for the programmed one (0: kDefaultStreamBitRate). False for port 0.
    bool start(std::uint16_t port, std::int64_t programmedBitRate = 0);
    std::int64_t bitRate() const { return m_rate; } // of the last start
    void stop();
    bool running() const { return m_running.load(); }
    std::uint64_t datagramsSent() const { return m_sent.load(); }
    std::uint64_t datagramsCounted() const { return m_counted.load(); } // sent + dropped

private:
    void run(std::uint16_t port);

    StreamOptions m_options;
    TsSource m_source;
    std::mutex m_lifecycle; // serialises start/stop
    std::mutex m_mutex;     // guards m_stopRequested for the pacing wait
    std::condition_variable m_wake;
    bool m_stopRequested = false;
    std::thread m_thread;
    std::int64_t m_rate = kDefaultStreamBitRate; // set before the thread starts
    std::atomic<bool> m_running{false};
    std::atomic<std::uint64_t> m_sent{0};
    std::atomic<std::uint64_t> m_counted{0};
};

} // namespace tervane::sim
