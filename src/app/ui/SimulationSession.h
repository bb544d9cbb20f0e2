#pragma once
// A simulated device on 127.0.0.1 for the whole run (tervane --simulate [TYPE]), with the
// main window's controller address pointed at it. The operator's own address and controller
// port are put back before every save, so a simulated session never overwrites the address
// kept in the settings store.

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "sim/SimOptions.h"

namespace tervane::sim {
class SimulatedDevice;
}

namespace tervane::app {

class TFormQ;

inline constexpr std::uint16_t kDefaultSimulatedType = 315;

class SimulationSession {
public:
    SimulationSession();
    ~SimulationSession();
    SimulationSession(const SimulationSession&) = delete;
    SimulationSession& operator=(const SimulationSession&) = delete;

    // The device's options for a session: any free port, and no record of what it received
    // (nobody reads it, and it would grow with every reading of a long session).
    static sim::SimOptions deviceOptions(std::uint16_t typeCode, bool drift = false);

    // Starts the device on an ephemeral port; false with the reason when it cannot. With
    // drift its temperature and RF level wander and its QAM lock drops now and then.
    bool start(std::uint16_t typeCode, QString& error, bool drift = false);
    // More simulated controllers on 127.0.0.2, 127.0.0.3, ... on the first device's port, as
    // neighbours on one network for "Find Devices..."; false with the reason when one cannot start.
    bool addNeighbours(const std::vector<sim::SimOptions>& neighbours, QString& error);
    bool isRunning() const;
    std::uint16_t port() const;

    // Points the window at the device and hooks both save paths. The window must not
    // outlive the session's device, nor the session the window.
    void attach(TFormQ& form);
    void pointAtDevice(TFormQ& form);
    void restoreUserAddress(TFormQ& form);

private:
    std::unique_ptr<sim::SimulatedDevice> m_device;
    std::vector<std::unique_ptr<sim::SimulatedDevice>> m_neighbours;
    std::uint16_t m_typeCode = kDefaultSimulatedType;
    bool m_userQvNet = true;
    QString m_userPrefix;
    int m_userOctet = 0;
    std::uint16_t m_userControllerPort = 0;
};

} // namespace tervane::app
