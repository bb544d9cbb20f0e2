#pragma once
// A simulated QV-Net controller with its modulator modules on 127.0.0.1. It answers each
// request to the sender's port as the device does, records every datagram it receives,
// keeps quiet for a while after a reset, misbehaves on demand and streams its input TS
// on "Send TS to Me". One service thread answers; one more sends a running stream.
// Every public function is thread-safe; the destructor stops and joins everything.

#include "sim/DeviceModel.h"
#include "sim/SimOptions.h"
#include "sim/StreamSender.h"
#include "sim/UdpSocket.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tervane::sim {

struct ReceivedDatagram {
    std::vector<std::uint8_t> bytes;
    std::string peerAddress;
    std::uint16_t peerPort = 0;
};

inline constexpr std::size_t kMaxRecordedDatagrams = 10'000; // oldest are dropped beyond this

class SimulatedDevice {
public:
    using Logger = std::function<void(const std::string&)>;

    explicit SimulatedDevice(SimOptions options);
    ~SimulatedDevice();
    SimulatedDevice(const SimulatedDevice&) = delete;
    SimulatedDevice& operator=(const SimulatedDevice&) = delete;

    // Binds 127.0.0.1 on the configured port and starts answering. False (with a reason)
    // when the port cannot be bound or the TS file cannot be read.
    bool start(std::string* error = nullptr);
    void stop();
    bool isRunning() const;
    std::uint16_t port() const; // the bound port, 0 when stopped

    // Called from the service thread for every event worth telling, with the device state
    // locked: it must not call back into the device.
    void setLogger(Logger logger);
    void setMisbehaviour(const Misbehaviour& misbehaviour);

    std::vector<ReceivedDatagram> received() const;
    void clearReceived();
    // Waits until at least count datagrams were recorded; false on timeout.
    bool waitForReceived(std::size_t count, std::chrono::milliseconds timeout) const;

    std::optional<ModuleBlock> programmedBlock(int module) const;
    std::optional<ModuleBlock> keptBlock(int module) const;
    std::uint8_t inputMask() const;
    CalibrationValues calibration() const;
    bool inResetSilence() const;

    bool streaming() const;
    std::uint64_t streamDatagramsSent() const;

private:
    struct PendingAnswer {
        std::chrono::steady_clock::time_point due;
        std::vector<std::uint8_t> bytes;
        std::uint16_t port;
    };

    void serve();
    void handleDatagram(const UdpReceived& datagram, std::chrono::steady_clock::time_point now);
    void queueAnswer(std::vector<std::uint8_t> answer, std::uint16_t port, std::chrono::steady_clock::time_point now);
    void sendDueAnswers(std::chrono::steady_clock::time_point now);
    void log(const std::string& text) const;

    const SimOptions m_options;
    mutable std::mutex m_lifecycle;

    mutable std::mutex m_stateMutex; // guards everything below up to m_recorded
    DeviceModel m_model;
    Misbehaviour m_misbehaviour;
    std::chrono::steady_clock::time_point m_silentUntil{};
    std::vector<PendingAnswer> m_pending;
    std::deque<ReceivedDatagram> m_recorded;
    mutable std::condition_variable m_recordedChanged;
    Logger m_logger;

    UdpSocket m_socket; // used by the service thread only while it runs
    std::unique_ptr<StreamSender> m_stream;
    std::atomic<bool> m_stopRequested{false};
    std::atomic<std::uint16_t> m_port{0};
    std::thread m_thread;
};

} // namespace tervane::sim
