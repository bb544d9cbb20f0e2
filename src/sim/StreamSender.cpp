/*
 * Paces a TS stream to a loopback port. start resolves the bit rate and launches run on its own
 * thread. For each datagram, run computes the due time from the datagram's index, waits on m_wake
 * until then, fills the payload from the TsSource and sends it with a time stamp and sequence
 * trailer. stop and a restart set m_stopRequested under m_mutex and notify m_wake so that the wait
 * ends at once, then join the thread before anything else touches the source.
 */
#include "sim/StreamSender.h"

#include "common/ByteWriter.h"
#include "config/ImageLayout.h"
#include "config/Readback.h"
#include "settings/EditorRules.h"
#include "sim/UdpSocket.h"

#include <algorithm>
#include <chrono>

namespace tervane::sim {

namespace {

constexpr std::int64_t kMinBitRate = 8 * 1428;      // one datagram per second
constexpr std::int64_t kMaxBitRate = 1'000'000'000; // keeps the loop sane on loopback
constexpr std::uint64_t kNanosPerSecond = 1'000'000'000;

// k * perSecond * bits / rate without the 64-bit overflow of forming the full product.
std::uint64_t scaled(std::uint64_t k, std::uint64_t numerator, std::uint64_t rate) {
    // Splits numerator by rate so that k is multiplied only by the smaller parts; the result
    // equals floor(k × numerator / rate). Example: k = 3, numerator = 10, rate = 4 gives 3 × 2 + 3
    // × 2 / 4 = 6 + 1 = 7 = floor(30 / 4).
    return k * (numerator / rate) + k * (numerator % rate) / rate;
}

} // namespace

std::int64_t programmedStreamBitRate(const std::optional<ModuleBlock>& block) {
    namespace layout = config::block;
    if (!block) return 0;
    // The low three bits select the constellation; an index past the names table gives 0.
    const int constellation = (*block)[layout::kRollOffConstellation] & 0x07;
    if (constellation >= static_cast<int>(settings::kConstellationNames.size())) return 0;
    // The symbol rate word is three bytes, big-endian: 0x01 0x02 0x03 gives 0x010203.
    const std::uint32_t word = (std::uint32_t((*block)[layout::kSymbolRateWord]) << 16) |
                               (std::uint32_t((*block)[layout::kSymbolRateWord + 1]) << 8) |
                               (*block)[layout::kSymbolRateWord + 2];
    const std::int64_t symbolRateKs = config::symbolRateOfWord(word);
    if (symbolRateKs <= 0) return 0;
    constexpr std::int64_t kTsPacket = 188, kCodedPacket = 204;
    // Example: 6900 kS/s with a constellation of 6 bits per symbol gives 6,900,000 × 6 × 188 / 204
    // = 38,152,941 bit/s, truncated by the integer division.
    return symbolRateKs * 1000 * settings::bitsPerSymbol(constellation) * kTsPacket / kCodedPacket;
}

StreamDatagram buildStreamDatagram(std::span<const std::uint8_t, kStreamPayloadSize> payload, std::uint32_t timestamp,
                                   std::uint8_t sequence) {
    // Value-initialised, so trailer bytes that are not written below stay zero.
    StreamDatagram d{};
    std::copy(payload.begin(), payload.end(), d.begin());
    common::ByteWriter w(d, kStreamPayloadSize + kTrailerTimestampOffset);
    w.putUInt32LE(timestamp);
    d[kStreamPayloadSize + kTrailerSequenceOffset] = sequence;
    return d;
}

StreamSender::StreamSender(StreamOptions options, TsSource source)
    : m_options(std::move(options)), m_source(std::move(source)) {
    // kProgrammedBitRate is kept unclamped as a marker that start replaces; any other rate is
    // clamped here and again in start.
    if (m_options.bitRate != kProgrammedBitRate)
        m_options.bitRate = std::clamp(m_options.bitRate, kMinBitRate, kMaxBitRate);
    // A negative duration becomes 0. With 0 the deadline equals the start time, so run sends
    // nothing.
    m_options.maxDurationMs = std::max(0, m_options.maxDurationMs);
}

StreamSender::~StreamSender() { stop(); }

bool StreamSender::start(std::uint16_t port, std::int64_t programmedBitRate) {
    std::lock_guard lifecycle(m_lifecycle);
    // A running stream is stopped and joined first, because run uses m_source and must end before
    // the new thread rewinds it.
    if (m_thread.joinable()) {
        {
            std::lock_guard lock(m_mutex);
            m_stopRequested = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    // Port 0 is refused only after any previous stream has been stopped.
    if (port == 0) return false;
    {
        std::lock_guard lock(m_mutex);
        m_stopRequested = false;
    }
    // The counters restart with each new stream.
    m_sent = 0;
    m_counted = 0;
    std::int64_t rate = m_options.bitRate;
    if (rate == kProgrammedBitRate) rate = programmedBitRate > 0 ? programmedBitRate : kDefaultStreamBitRate;
    // The clamp keeps the divisor in run at kMinBitRate or above.
    m_rate = std::clamp(rate, kMinBitRate, kMaxBitRate);
    // Set before the thread exists, so running() is already true when start returns.
    m_running = true;
    m_thread = std::thread([this, port] { run(port); });
    return true;
}

void StreamSender::stop() {
    std::lock_guard lifecycle(m_lifecycle);
    {
        std::lock_guard lock(m_mutex);
        m_stopRequested = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
    // Also clears the flag after a thread that ended by itself on its deadline.
    m_running = false;
}

void StreamSender::run(std::uint16_t port) {
    UdpSocket socket;
    // Each run uses its own socket, bound with port 0 on the source address; if the bind fails the
    // stream ends quietly with running false.
    if (!socket.bindLoopback(0, nullptr, m_options.sourceAddress)) {
        m_running = false;
        return;
    }
    // The rate is set before the rewind so that a generated source times its packets at the stream
    // rate from the first packet.
    m_source.setBitRate(m_rate);
    m_source.rewind();
    const std::uint64_t payloadBits = kStreamPayloadSize * 8;
    const auto rate = static_cast<std::uint64_t>(m_rate);
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::milliseconds(m_options.maxDurationMs);
    const std::uint32_t firstTimestamp = m_options.countersNearWrap ? kNearWrapTimestamp : 0;
    std::uint8_t sequence = m_options.countersNearWrap ? kNearWrapSequence : 0;
    std::array<std::uint8_t, kStreamPayloadSize> payload{};

    for (std::uint64_t k = 0;; ++k) {
        // Datagram k leaves at its nominal time, so the time stamps carry the exact rate.
        const std::uint64_t dueNs = scaled(k, payloadBits * kNanosPerSecond, rate);
        const auto due = start + std::chrono::nanoseconds(dueNs);
        if (due >= deadline) break;
        {
            std::unique_lock lock(m_mutex);
            // wait_until returns the predicate: true means a stop was requested, and false means
            // the due time arrived.
            if (m_wake.wait_until(lock, due, [this] { return m_stopRequested; })) break;
        }
        m_source.fill(payload);
        // The stamp comes from the index, not the clock, so a late send still carries its nominal
        // stamp. At 25 MHz and 11,424,000 bit/s each datagram adds 25,000 ticks; the 32-bit cast
        // wraps.
        const auto ticks = static_cast<std::uint32_t>(scaled(k, payloadBits * kTimestampHz, rate));
        const StreamDatagram d = buildStreamDatagram(payload, firstTimestamp + ticks, sequence++);
        ++m_counted;
        // With dropEvery 3, datagrams k = 2, 5, 8 are skipped, but their sequence numbers and time
        // stamps are still used up, so a receiver sees gaps.
        const bool dropped = m_options.dropEvery > 0 && (k + 1) % static_cast<std::uint64_t>(m_options.dropEvery) == 0;
        if (!dropped && socket.sendToLoopback(port, d)) ++m_sent;
    }
    m_running = false;
}

} // namespace tervane::sim
