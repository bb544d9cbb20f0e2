#pragma once
// A loopback peer between tervanectl and a simulated controller that records every datagram
// as it would show on the wire between the two: tervanectl talks to the relay's controller
// port, the relay passes each datagram on to the simulator and each answer back. A start of
// sampling is passed on with the relay's own stream port, so the stream, too, goes through
// the relay and is recorded as sent to tervanectl's stream port. Loopback only; the thread
// runs until stop() or the destructor.

#include "tools/PcapWriter.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace tervane::tooltest {

class RecordingRelay {
public:
    RecordingRelay() = default;
    ~RecordingRelay();
    RecordingRelay(const RecordingRelay&) = delete;
    RecordingRelay& operator=(const RecordingRelay&) = delete;

    // Binds three loopback sockets on free ports and starts passing datagrams to and from
    // the simulator's control port.
    bool start(std::uint16_t simulatorPort);
    void stop();
    // The port tervanectl is to take for the controller.
    std::uint16_t controllerPort() const { return m_controllerPort; }
    std::vector<CapturedDatagram> captured() const;

private:
    void run();
    void record(std::uint16_t from, std::uint16_t to, std::vector<std::uint8_t> bytes);

    int m_control = -1; // faces tervanectl
    int m_device = -1;  // faces the simulator's control port
    int m_stream = -1;  // receives the simulator's stream
    std::uint16_t m_controllerPort = 0;
    std::uint16_t m_simulatorPort = 0;
    std::uint16_t m_relayStreamPort = 0;
    std::uint16_t m_client = 0;           // tervanectl's port for answers (relay thread only)
    std::uint16_t m_clientStreamPort = 0; // the stream port tervanectl asked for (relay thread only)
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<CapturedDatagram> m_captured;
};

} // namespace tervane::tooltest
