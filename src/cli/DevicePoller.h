#pragma once
// One device of the exporter: a thread that asks the controller who it is (until it says)
// and sends Read Data at the interval, from a local port of its own, every wait bounded, so
// a silent device delays nobody. The last readings are kept for the scrapes.

#include "cli/ExporterConfig.h"
#include "monitor/Exposition.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace tervane::cli {

class DevicePoller {
public:
    DevicePoller(DeviceSpec spec, std::chrono::milliseconds interval);
    ~DevicePoller();
    DevicePoller(const DevicePoller&) = delete;
    DevicePoller& operator=(const DevicePoller&) = delete;

    // Binds the local port and starts polling; false with a reason when the port cannot be bound.
    bool start(std::string& error);
    void stop();

    monitor::DeviceSnapshot snapshot() const;

private:
    void run();

    DeviceSpec m_spec;
    std::chrono::milliseconds m_interval;
    struct Probe;
    std::unique_ptr<Probe> m_probe;
    mutable std::mutex m_mutex; // guards m_snapshot
    monitor::DeviceSnapshot m_snapshot;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace tervane::cli
