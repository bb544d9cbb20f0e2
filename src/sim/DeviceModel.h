#pragma once
// The simulated controller and its modulator modules, without any socket or thread:
// takes one classified request, changes the device state and says what to answer and
// which side effect (reset, stream start or stop) the transport must carry out.
// Not thread-safe; SimulatedDevice serialises every call.

#include "sim/DeviceBlocks.h"
#include "sim/Drift.h"
#include "sim/SimOptions.h"
#include "sim/SimRequest.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tervane::sim {

enum class DeviceEffect { None, Reset, StartStream, StopStream };

struct DeviceOutcome {
    std::optional<std::vector<std::uint8_t>> answer;
    DeviceEffect effect = DeviceEffect::None;
    std::uint16_t streamPort = 0;
};

class DeviceModel {
public:
    explicit DeviceModel(const SimOptions& options);

    DeviceOutcome handle(const SimRequest& request, std::span<const std::uint8_t> datagram);

    // A reset: programmed settings fall back to the kept ones, the input to the stored one.
    void reset();

    std::vector<std::uint8_t> statusReply() const;
    std::vector<std::uint8_t> readbackAnswer() const;

    // Module 1..moduleCount(); other numbers give an empty optional.
    std::optional<ModuleBlock> programmedBlock(int module) const;
    std::optional<ModuleBlock> keptBlock(int module) const;
    std::uint8_t inputMask() const { return m_inputMask; }
    std::uint8_t storedInputMask() const { return m_storedInputMask; }
    const CalibrationValues& calibration() const { return m_live.calibration; }
    int moduleCount() const { return m_moduleCount; }

private:
    bool applyLoadData(int module, std::span<const std::uint8_t> datagram);

    SimOptions m_options;
    int m_moduleCount = 1;
    LiveStatus m_live;
    std::array<ModuleBlock, kModuleCount> m_programmed{};
    std::array<ModuleBlock, kModuleCount> m_kept{};
    std::uint8_t m_inputMask = 1;
    std::uint8_t m_storedInputMask = 1;
    std::optional<Drift> m_drift; // with --drift only
};

} // namespace tervane::sim
