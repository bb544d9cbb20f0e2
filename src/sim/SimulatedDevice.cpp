/*
 * Runs the simulated controller. start prepares the TS source, binds the socket and launches
 * serve, which alternates between waiting for one datagram and sending answers that have come due.
 * Each datagram is recorded and classified, then passed to the device model unless a reset silence
 * or the silent misbehaviour applies; the model's effect is applied to the stream sender, and any
 * answer is queued with a due time rather than sent at once. m_lifecycle serialises start, stop
 * and the stream queries. m_stateMutex guards the model, the answer queue and the record, and it
 * is held throughout handleDatagram, queueAnswer and sendDueAnswers.
 */
#include "sim/SimulatedDevice.h"

#include "sim/SimRequest.h"

#include <algorithm>

namespace tervane::sim {

namespace {

using Clock = std::chrono::steady_clock;

// The service loop wakes at least this often to notice a stop request.
constexpr std::chrono::milliseconds kMaxPollWait{50};
constexpr char kWrongHeadLetter = 'X'; // "QX-Net"

} // namespace

SimulatedDevice::SimulatedDevice(SimOptions options)
    : m_options(std::move(options)), m_model(m_options), m_misbehaviour(m_options.misbehaviour) {}

SimulatedDevice::~SimulatedDevice() { stop(); }

bool SimulatedDevice::start(std::string* error) {
    std::lock_guard lifecycle(m_lifecycle);
    // A second start while running reports success and does nothing; the options are not re-read.
    if (m_thread.joinable()) return true;
    // The TS source is built before binding, so an unreadable file fails without leaving a bound
    // socket.
    std::optional<TsSource> source;
    if (m_options.stream.tsFile.empty()) {
        source = TsSource::generated(m_options.stream);
    } else {
        source = TsSource::fromFile(m_options.stream.tsFile, error);
        if (!source) return false;
    }
    if (!m_socket.bindLoopback(m_options.port, error, m_options.bindAddress)) return false;
    StreamOptions stream = m_options.stream;
    stream.sourceAddress = m_options.bindAddress;
    m_stream = std::make_unique<StreamSender>(stream, std::move(*source));
    // m_port is set only after the bind succeeds, so isRunning and port report a live device only.
    m_port = m_socket.boundPort();
    // Cleared before the thread starts, otherwise a flag left by an earlier stop would end the new
    // loop at once.
    m_stopRequested = false;
    m_thread = std::thread([this] { serve(); });
    return true;
}

void SimulatedDevice::stop() {
    std::lock_guard lifecycle(m_lifecycle);
    m_stopRequested = true;
    // The service thread is joined before the socket is closed, because the thread uses m_socket
    // without a lock.
    if (m_thread.joinable()) m_thread.join();
    if (m_stream) m_stream->stop();
    m_socket.close();
    m_port = 0;
    std::lock_guard lock(m_stateMutex);
    // Answers still queued from this run are dropped so that a later start does not send them.
    m_pending.clear();
}

bool SimulatedDevice::isRunning() const { return m_port.load() != 0; }

std::uint16_t SimulatedDevice::port() const { return m_port.load(); }

void SimulatedDevice::setLogger(Logger logger) {
    std::lock_guard lock(m_stateMutex);
    m_logger = std::move(logger);
}

void SimulatedDevice::setMisbehaviour(const Misbehaviour& misbehaviour) {
    std::lock_guard lock(m_stateMutex);
    m_misbehaviour = misbehaviour;
}

void SimulatedDevice::serve() {
    while (!m_stopRequested.load()) {
        // The wait lasts until the earliest pending answer is due, capped at kMaxPollWait: answers
        // due in 12 ms and 30 ms give a 12 ms wait, and an overdue one gives 0. ceil rounds up, so
        // 0.3 ms left becomes 1 ms and the loop does not wake just before the due time.
        auto wait = kMaxPollWait;
        {
            std::lock_guard lock(m_stateMutex);
            const auto now = Clock::now();
            for (const auto& p : m_pending) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(p.due - now);
                wait = std::clamp(left, std::chrono::milliseconds(0), wait);
            }
        }
        // The receive runs without m_stateMutex, so getters and setMisbehaviour are not blocked
        // during the wait.
        const std::optional<UdpReceived> datagram = m_socket.receive(wait);
        // One time point serves both steps, so an answer queued with no delay is due at once and
        // leaves in this same pass.
        const auto now = Clock::now();
        std::lock_guard lock(m_stateMutex);
        if (datagram) handleDatagram(*datagram, now);
        sendDueAnswers(now);
    }
}

// Runs with m_stateMutex held.
void SimulatedDevice::handleDatagram(const UdpReceived& datagram, Clock::time_point now) {
    // Recording comes before the silence checks, so datagrams ignored during a reset silence or
    // while silent are still recorded.
    if (m_options.recordReceived) {
        m_recorded.push_back({datagram.bytes, datagram.peerAddress, datagram.peerPort});
        while (m_recorded.size() > kMaxRecordedDatagrams) m_recorded.pop_front();
        m_recordedChanged.notify_all();
    }

    const SimRequest request = classifyRequest(datagram.bytes);
    const std::string what = std::string(requestKindName(request.kind)) + " (" + std::to_string(datagram.bytes.size()) +
                             " bytes) from " + datagram.peerAddress + ":" + std::to_string(datagram.peerPort);
    // The reset silence is checked first; in both cases the model never sees the request and
    // nothing is queued.
    if (now < m_silentUntil) {
        log(what + ": ignored, resetting");
        return;
    }
    if (m_misbehaviour.silent) {
        log(what + ": ignored, silent");
        return;
    }
    DeviceOutcome outcome = m_model.handle(request, datagram.bytes);
    switch (outcome.effect) {
    case DeviceEffect::Reset:
        // A negative resetSilenceMs counts as 0. Clearing m_pending also drops answers that were
        // queued before the reset but were not yet due.
        m_silentUntil = now + std::chrono::milliseconds(std::max(0, m_options.resetSilenceMs));
        m_pending.clear();
        m_stream->stop();
        log(what + ": resetting, silent for " + std::to_string(m_options.resetSilenceMs) + " ms");
        break;
    case DeviceEffect::StartStream:
        // Whatever the request names, the stream goes to the loopback address.
        if (m_stream->start(outcome.streamPort, programmedStreamBitRate(m_model.programmedBlock(1)))) {
            log(what + ": streaming to 127.0.0.1:" + std::to_string(outcome.streamPort));
        } else {
            // No acknowledgement for a stream that cannot run: the window would wait for it.
            outcome.answer.reset();
            log(what + ": cannot stream to port " + std::to_string(outcome.streamPort) + ", not answered");
        }
        break;
    case DeviceEffect::StopStream:
        m_stream->stop();
        log(what + ": stream stopped");
        break;
    case DeviceEffect::None: log(what + (outcome.answer ? ": answered" : ": not answered")); break;
    }
    // The answer goes to the sender's port on loopback, whatever address the datagram came from.
    if (outcome.answer) queueAnswer(std::move(*outcome.answer), datagram.peerPort, now);
}

// Runs with m_stateMutex held.
void SimulatedDevice::queueAnswer(std::vector<std::uint8_t> answer, std::uint16_t port, Clock::time_point now) {
    // wrongHead changes only the second byte and keeps the length; wrongSize adds one zero byte,
    // so 10 bytes become 11.
    if (m_misbehaviour.wrongHead && answer.size() > 1) answer[1] = static_cast<std::uint8_t>(kWrongHeadLetter);
    if (m_misbehaviour.wrongSize) answer.push_back(0);
    const auto due = now + std::chrono::milliseconds(std::max(0, m_misbehaviour.delayMs));
    // With duplicate, both copies share one due time and so leave back to back.
    const int copies = m_misbehaviour.duplicate ? 2 : 1;
    for (int i = 0; i < copies; ++i) m_pending.push_back({due, answer, port});
}

// Runs with m_stateMutex held; sends in the order the answers were queued.
void SimulatedDevice::sendDueAnswers(Clock::time_point now) {
    // stable_partition moves due answers to the front without reordering either group; a plain
    // partition could swap duplicates or answers with equal due times.
    auto notDue = std::stable_partition(m_pending.begin(), m_pending.end(),
                                        [now](const PendingAnswer& p) { return p.due <= now; });
    for (auto it = m_pending.begin(); it != notDue; ++it) m_socket.sendToLoopback(it->port, it->bytes);
    // Only the prefix that was sent is erased, and the answers not yet due keep their order for
    // the next pass.
    m_pending.erase(m_pending.begin(), notDue);
}

void SimulatedDevice::log(const std::string& text) const {
    // With no logger set, logging does nothing.
    if (m_logger) m_logger(text);
}

std::vector<ReceivedDatagram> SimulatedDevice::received() const {
    std::lock_guard lock(m_stateMutex);
    // Returns a copy, so the caller can read it after the lock is released.
    return {m_recorded.begin(), m_recorded.end()};
}

void SimulatedDevice::clearReceived() {
    std::lock_guard lock(m_stateMutex);
    m_recorded.clear();
}

bool SimulatedDevice::waitForReceived(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_stateMutex);
    // The predicate is tested before any wait, so a count already reached returns true at once.
    // Only handleDatagram notifies; clearReceived does not.
    return m_recordedChanged.wait_for(lock, timeout, [&] { return m_recorded.size() >= count; });
}

std::optional<ModuleBlock> SimulatedDevice::programmedBlock(int module) const {
    std::lock_guard lock(m_stateMutex);
    return m_model.programmedBlock(module);
}

std::optional<ModuleBlock> SimulatedDevice::keptBlock(int module) const {
    std::lock_guard lock(m_stateMutex);
    return m_model.keptBlock(module);
}

std::uint8_t SimulatedDevice::inputMask() const {
    std::lock_guard lock(m_stateMutex);
    return m_model.inputMask();
}

CalibrationValues SimulatedDevice::calibration() const {
    std::lock_guard lock(m_stateMutex);
    return m_model.calibration();
}

bool SimulatedDevice::inResetSilence() const {
    std::lock_guard lock(m_stateMutex);
    // m_silentUntil starts at the clock's epoch, so this is false until a reset has been handled.
    return Clock::now() < m_silentUntil;
}

bool SimulatedDevice::streaming() const {
    // Takes m_lifecycle rather than m_stateMutex because m_stream is replaced only in start, under
    // that lock.
    std::lock_guard lifecycle(m_lifecycle);
    return m_stream && m_stream->running();
}

std::uint64_t SimulatedDevice::streamDatagramsSent() const {
    std::lock_guard lifecycle(m_lifecycle);
    return m_stream ? m_stream->datagramsSent() : 0;
}

} // namespace tervane::sim
