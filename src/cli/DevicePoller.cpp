/*
 * Polls one device on a thread of its own. start opens the ReadingProbe's local port and then
 * launches run, stop sets the atomic flag and joins the thread, and snapshot copies the shared
 * DeviceSnapshot under m_mutex. Until a valid status reply arrives, each cycle first sends a Query
 * to fill in the device info. Every cycle then sends Read Data, decodes the configured modules, or
 * module 1 plus modules 2 to 4 when module 1 reports quad, and publishes up, duration, failure
 * count and samples in a single locked step. Late answers are gathered and thrown away.
 */
#include "cli/DevicePoller.h"

#include "cli/ReadingProbe.h"
#include "link/AnswerChecks.h"
#include "link/ControlExchange.h"
#include "link/StatusReply.h"
#include "monitor/Reading.h"

#include <cstdio>

namespace tervane::cli {

namespace {
using Clock = std::chrono::steady_clock;
constexpr int kQuadModules = 4;

std::string versionText(std::uint8_t major, std::uint8_t minor) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%02u", unsigned(major), unsigned(minor)); // 5.9 reads "5.09"
    return text;
}
} // namespace

struct DevicePoller::Probe {
    explicit Probe(const DeviceSpec& spec) : probe({spec.address, spec.port}, 0) {}
    ReadingProbe probe;
};

DevicePoller::DevicePoller(DeviceSpec spec, std::chrono::milliseconds interval)
    : m_spec(std::move(spec)), m_interval(interval), m_probe(std::make_unique<Probe>(m_spec)) {
    m_snapshot.name = m_spec.name;
}

// Stopping in the destructor keeps the thread from outliving the object; joinable() makes this
// harmless for a poller that was never started or is already stopped.
DevicePoller::~DevicePoller() { stop(); }

bool DevicePoller::start(std::string& error) {
    if (!m_probe->probe.open(error)) return false;
    // The thread captures this, which is one reason the poller cannot be copied and must stay at a
    // fixed address while it runs.
    m_thread = std::thread([this] { run(); });
    return true;
}

void DevicePoller::stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
}

monitor::DeviceSnapshot DevicePoller::snapshot() const {
    std::lock_guard lock(m_mutex);
    return m_snapshot;
}

void DevicePoller::run() {
    ReadingProbe& probe = m_probe->probe;
    const auto stopRequested = [this] { return m_stop.load(); };
    std::vector<LateAnswer> late; // counted by nobody: a late answer is simply not used
    bool known = false;
    // Each cycle's start moves on by one interval but never falls behind now: with a 1000 ms
    // interval and a 1500 ms cycle, the next start is now and not a time already past, so no burst
    // of back-to-back polls follows.
    for (auto start = Clock::now(); !m_stop; start = std::max(start + m_interval, Clock::now())) {
        // known becomes true only after checkStatusReply accepts an answer, so the Query is resent
        // every cycle until then; once set, the info is never cleared.
        if (!known) {
            const ProbeAnswer status = probe.ask(link::buildQueryDatagram(), link::kQueryWaitMs, late);
            if (status.answer && link::checkStatusReply(*status.answer) == link::AnswerFault::None) {
                const link::StatusReply reply = link::parseStatusReply(*status.answer);
                known = true;
                monitor::DeviceInfo info{reply.typeCode, "QV-" + std::to_string(reply.typeCode), reply.serial,
                                         versionText(reply.versionMajor, reply.versionMinor)};
                std::lock_guard lock(m_mutex);
                m_snapshot.info = info;
            }
        }
        const ProbeAnswer read = probe.ask(link::buildReadDataDatagram(), link::kTransactionWaitMs, late);
        std::vector<monitor::ModuleSample> samples;
        bool up = false;
        if (read.answer) {
            // A local copy lets quad modules be appended without touching the spec. The loop uses
            // an index because push_back below grows the vector during iteration.
            std::vector<int> modules = m_spec.modules.empty() ? std::vector<int>{1} : m_spec.modules;
            for (std::size_t i = 0; i < modules.size(); ++i) {
                monitor::Reading r;
                monitor::decodeReadingAnswer(*read.answer, modules[i], r);
                if (!r.answered) {
                    // A failure text that begins "QAM Module" means a whole answer came that lacks
                    // this module, so the device still counts as up.
                    if (r.failure.rfind("QAM Module", 0) == 0) up = true; // a whole answer without this module
                    continue;
                }
                up = true;
                if (r.module != modules[i]) continue; // a single device shows module 1 for any
                samples.push_back({r.module, r.temperatureC, r.rfLevelDbuv, r.qamLocked, r.tsInputState, r.inserterOn});
                // Only when no modules are configured and module 1 reports quad are modules 2 to 4
                // appended; the same loop then decodes them from the same answer.
                if (m_spec.modules.empty() && r.module == 1 && r.quad)
                    for (int m = 2; m <= kQuadModules; ++m) modules.push_back(m);
            }
        }
        {
            std::lock_guard lock(m_mutex);
            m_snapshot.up = up;
            m_snapshot.readDurationSeconds = read.durationSeconds;
            // readFailures counts every cycle in which the device was not up, and in that case the
            // published modules are emptied rather than left stale.
            if (!up) ++m_snapshot.readFailures;
            m_snapshot.modules = up ? std::move(samples) : std::vector<monitor::ModuleSample>{};
        }
        late.clear();
        // Waits for the next cycle's start, passing the stop predicate, and collects any answers
        // that arrive meanwhile into late, which is cleared again unused.
        probe.idleUntil(start + m_interval, stopRequested, late);
        late.clear();
    }
}

} // namespace tervane::cli
