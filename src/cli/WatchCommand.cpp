/*
 * Runs watch. It opens one ReadingProbe to the controller, and Watch then sends rounds of Read
 * Data at a fixed interval. Each answer or missing answer becomes a Reading with its alarms, which
 * is printed at once. Between rounds the probe idles until the next start and gathers answers that
 * arrive late; these are printed against the last reading. Stop signals are polled before each
 * reading and after each wait, and they end the run with success. With --until-alarm, the first
 * alarmed reading ends the run with the device-failure status.
 */
#include "cli/WatchCommand.h"

#include "cli/CommandContext.h"
#include "cli/ControlLink.h"
#include "cli/DeviceOutput.h"
#include "cli/ExitStatus.h"
#include "cli/ReadingProbe.h"
#include "cli/StopSignal.h"
#include "cli/WatchOutput.h"

#include <chrono>
#include <vector>

namespace tervane::cli {

namespace {
using Clock = std::chrono::steady_clock;
constexpr int kQuadModules = 4;

class Watch {
public:
    Watch(CommandContext& context, ReadingProbe& probe) : m_context(context), m_probe(probe) {
        const CommandArguments& a = context.arguments();
        m_thresholds.maxTemperatureC = a.maxTemperature;
        m_thresholds.minLevelDbuv = a.minLevel;
    }

    int run() {
        const CommandArguments& a = m_context.arguments();
        // The interval in double seconds becomes the clock's own duration. For example, 0.1
        // becomes 100 ms of steady_clock ticks.
        const auto interval = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(a.interval));
        auto roundStart = Clock::now();
        // Without --count, the loop runs until a stop signal or a failing reading.
        for (int round = 0; !a.count || round < *a.count; ++round) {
            if (round > 0) {
                // Round starts stay on a fixed grid counted from the first round, so short rounds
                // do not drift. With a 2 s interval the starts fall at 0, 2 and 4 s.
                roundStart += interval;
                // A round that took longer than the interval is followed at once, never overlapped.
                roundStart = std::max(roundStart, Clock::now());
            }
            for (int module : modulesOfRound()) {
                if (stopRequested()) return kExitSuccess;
                const int status = readOnce(module);
                if (status != kExitSuccess) return status;
            }
            // The last counted round does not wait for a next start. Only the shorter final wait
            // below follows it.
            if (a.count && round + 1 >= *a.count) break;
            std::vector<LateAnswer> late;
            // stopRequested is handed to the probe for the wait, and the flag is checked again
            // right after it.
            m_probe.idleUntil(roundStart + interval, stopRequested, late);
            printLate(late);
            if (stopRequested()) return kExitSuccess;
        }
        // Answers that come within one wait after the last reading are still reported.
        std::vector<LateAnswer> late;
        m_probe.idleUntil(Clock::now() + std::chrono::milliseconds(link::kTransactionWaitMs), stopRequested, late);
        printLate(late);
        return kExitSuccess;
    }

private:
    // With --all-modules, only module 1 is read until module 1 has answered as a quad device.
    // After that, every round reads modules 1 to 4.
    std::vector<int> modulesOfRound() const {
        if (!m_context.arguments().allModules) return {m_context.module()};
        if (!m_knownQuad) return {1};
        std::vector<int> all;
        for (int m = 1; m <= kQuadModules; ++m) all.push_back(m);
        return all;
    }

    int readOnce(int module) {
        std::vector<LateAnswer> late;
        // Late answers to earlier requests that come in during this ask are printed before the new
        // reading, against the previous reading held in m_last.
        const ProbeAnswer asked = m_probe.ask(link::buildReadDataDatagram(), link::kTransactionWaitMs, late);
        printLate(late);
        // Only a local failure ends the watch here. A missing answer becomes an unanswered reading
        // instead.
        if (asked.localFailure)
            return m_context.fail(kExitLocalFailure,
                                  std::string(link::kCommunicationErrorText) + " (" + asked.error + ")");
        const monitor::ReadingRequest request{asked.sentAt, m_probe.controller().address, m_probe.controller().port,
                                              module, asked.durationSeconds};
        const monitor::Reading r =
            asked.answer ? monitor::readingFromAnswer(request, *asked.answer, m_thresholds)
                         : monitor::readingWithoutAnswer(request, monitor::kNoAnswerMessage, m_thresholds);
        // modulesOfRound has already returned only module 1 for this round. The pending flag
        // therefore makes this same call read modules 2 to 4, so the first quad round is complete.
        if (r.answered && r.module == 1 && m_context.arguments().allModules && r.quad && !m_knownQuad) {
            m_knownQuad = true; // the rest of this round reads modules 2 to 4 as well
            m_pendingRest = true;
        }
        // Late answers noticed later are attributed to this reading.
        m_last = r;
        printReadingLine(m_context.out(), r, m_thresholds, m_context.options().json);
        // An alarm ends the run at this point, before any pending modules are read.
        if (m_context.arguments().untilAlarm && !r.alarms.empty()) return kExitDeviceFailure;
        if (m_pendingRest) {
            m_pendingRest = false;
            // The recursive calls read modules 2 to 4. Their module is not 1 and m_pendingRest has
            // already been cleared, so the recursion stays one level deep.
            for (int m = 2; m <= kQuadModules; ++m) {
                if (stopRequested()) return kExitSuccess;
                if (const int status = readOnce(m); status != kExitSuccess) return status;
            }
        }
        return kExitSuccess;
    }

    void printLate(const std::vector<LateAnswer>& late) {
        for (const LateAnswer& l : late) printLateLine(m_context.out(), m_last, l, m_context.options().json);
    }

    CommandContext& m_context;
    ReadingProbe& m_probe;
    monitor::AlarmThresholds m_thresholds;
    monitor::Reading m_last;
    bool m_knownQuad = false;
    bool m_pendingRest = false;
};
} // namespace

int WatchCommand::run(CommandContext& context) {
    // The handlers are installed before the probe opens, so Ctrl-C at any point in the watch only
    // sets the flag.
    installStopSignals();
    ReadingProbe probe({context.controllerAddress(), context.controllerPort()}, context.options().localPort,
                       context.trace());
    std::string error;
    // The probe is opened once and reused for every reading. Failing to open it is a local
    // failure, not a device failure.
    if (!probe.open(error))
        return context.fail(kExitLocalFailure, std::string(link::kCommunicationErrorText) + " (" + error +
                                                   "; another program may hold the port: try --local-port)");
    Watch watch(context, probe);
    return watch.run();
}

} // namespace tervane::cli
