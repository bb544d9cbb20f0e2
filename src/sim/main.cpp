// qvnet-sim: runs a simulated QV-Net controller on a loopback address until SIGINT or SIGTERM.

#include "sim/DeviceBlocks.h"
#include "sim/SimCommandLine.h"
#include "sim/SimulatedDevice.h"

#include <csignal>
#include <iostream>
#include <mutex>
#include <pthread.h>
#include <string>
#include <vector>

using namespace tervane::sim;

int main(int argc, char** argv) {
    // Help wins over a parse error; a parse error exits with status 2 after the usage text, a
    // failed start below with 1.
    const SimCommandLine cmd = parseSimCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (cmd.help) {
        std::cout << simUsage();
        return 0;
    }
    if (!cmd.error.empty()) {
        std::cerr << "qvnet-sim: " << cmd.error << "\n\n" << simUsage();
        return 2;
    }
    const SimOptions& o = cmd.options;

    // Block the stop signals before any thread starts, so only sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // A copy is changed, so o still holds what the command line gave for the banner below.
    SimOptions options = o;
    options.recordReceived = false; // nobody reads the record in the program
    SimulatedDevice device(options);
    std::mutex outputMutex;
    // The same mutex guards the banner and the final message, so lines the logger writes from
    // other threads never interleave with them.
    device.setLogger([&outputMutex](const std::string& line) {
        std::lock_guard lock(outputMutex);
        std::cout << line << std::endl;
    });
    std::string error;
    // The banner comes only after a successful start, since it reports device.port().
    if (!device.start(&error)) {
        std::cerr << "qvnet-sim: " << error << "\n";
        return 1;
    }
    {
        std::lock_guard lock(outputMutex);
        std::cout << "qvnet-sim: QV-" << o.typeCode << (isKnownModulatorCode(o.typeCode) ? "" : " (not a modulator)")
                  << ", " << (isQuadCode(o.typeCode) ? "quad" : "single") << ", serial " << o.serial << ", controller "
                  << int(o.versionMajor) << "." << int(o.versionMinor) << (o.pcrVariant ? ", PCR corrector" : "")
                  << (o.drift.enabled ? ", drifting (seed " + std::to_string(o.drift.seed) + ")" : "") << "\n"
                  << "listening on " << tervane::sim::formatIpv4Address(o.bindAddress) << ":" << device.port()
                  << "; reset silence " << o.resetSilenceMs << " ms\n"
                  << "stream: " << (o.stream.tsFile.empty() ? "generated" : o.stream.tsFile) << ", "
                  << (o.stream.bitRate == tervane::sim::kProgrammedBitRate
                          ? std::string("the programmed rate")
                          : std::to_string(o.stream.bitRate) + " bit/s")
                  << ", " << o.stream.packetSize << "-byte packets, TS id " << o.stream.tsId << ", "
                  << o.stream.nullSharePercent << " % null"
                  << (o.stream.dropEvery > 0 ? ", dropping every " + std::to_string(o.stream.dropEvery) : "")
                  << (o.stream.countersNearWrap ? ", counters near wrap" : "") << "\n";
        const Misbehaviour& m = o.misbehaviour;
        // The misbehaviour line is printed only when at least one fault is set.
        if (m.silent || m.wrongHead || m.wrongSize || m.delayMs > 0 || m.duplicate || !m.ignoredProgramFields.empty()) {
            std::cout << "misbehaving:" << (m.silent ? " silent" : "") << (m.wrongHead ? " wrong-head" : "")
                      << (m.wrongSize ? " wrong-size" : "")
                      << (m.delayMs > 0 ? " delay " + std::to_string(m.delayMs) + " ms" : "")
                      << (m.duplicate ? " duplicate" : "");
            for (const auto field : m.ignoredProgramFields)
                std::cout << " ignores " << tervane::config::programmedFieldKey(field);
            std::cout << "\n";
        }
        std::cout << "Ctrl+C ends." << std::endl;
    }
    int signal = 0;
    // Blocks until SIGINT or SIGTERM is pending; which one arrived is stored but not used.
    sigwait(&stopSignals, &signal);
    // The device is stopped before the final message; the lock is then held until main returns.
    device.stop();
    std::lock_guard lock(outputMutex);
    std::cout << "qvnet-sim: stopped" << std::endl;
    return 0;
}
