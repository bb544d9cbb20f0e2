/*
 * Sweeps a range of addresses with one Query each from a single bound UDP socket. DiscoverySweep
 * decides when each address is due, records the answers and produces the device list. Each turn of
 * the loop sends whatever is due, waits for one answer until the sweep's next event (clamped to 1
 * to 50 ms), and feeds that answer back with its elapsed time. Results are printed as JSON or as a
 * fixed-width table with a summary line, and send failures are reported on stderr. The exit status
 * is a local failure when no Query could be sent, a device failure when no known-head answer came
 * in time, and success otherwise.
 */
#include "cli/DiscoverCommand.h"

#include "cli/BlockingUdpSocket.h"
#include "cli/CommandContext.h"
#include "cli/DeviceOutput.h"
#include "cli/ExitStatus.h"
#include "cli/JsonOutput.h"
#include "device/DeviceCatalogue.h"
#include "link/ControllerAddress.h"
#include "link/Datagrams.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <iomanip>

namespace tervane::cli {

namespace {

using Clock = std::chrono::steady_clock;
// Caps a single receive wait so that the loop checks finished() and due() again at least every 50
// ms.
constexpr std::int64_t kLongestPollMs = 50;

std::int64_t msSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

int inputNumber(std::uint8_t mask) {
    const auto& masks = link::kInputMasks;
    const auto it = std::find(masks.begin(), masks.end(), mask);
    return it == masks.end() ? 0 : static_cast<int>(it - masks.begin()) + 1;
}

// Both conditions can apply at once: an unknown head of 12 bytes that arrived late at 900 ms gives
// "wrong head (12 bytes), late answer (900 ms)"; a good, timely answer gives an empty note.
std::string noteText(const link::DiscoveredDevice& d) {
    std::string note = d.knownHead ? "" : "wrong head (" + std::to_string(d.size) + " bytes)";
    if (d.late) note += std::string(note.empty() ? "" : ", ") + "late answer (" + std::to_string(d.answerMs) + " ms)";
    return note;
}

// The address, head, lateness, size and timing keys are always present. The status reply's fields
// are merged in only for a known head, since otherwise d.reply was not parsed from the answer;
// input is null when the mask matches no entry.
nlohmann::ordered_json deviceJson(const link::DiscoveredDevice& d) {
    nlohmann::ordered_json j;
    j["address"] = d.address;
    j["wrong_head"] = !d.knownHead;
    j["late"] = d.late;
    j["size"] = d.size;
    j["answer_ms"] = d.answerMs;
    if (d.knownHead) {
        const nlohmann::ordered_json fields = statusReplyJson(d.reply);
        for (const auto& [key, value] : fields.items()) j[key] = value;
        const int input = inputNumber(d.reply.inputMask);
        j["input"] = input == 0 ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(input);
    }
    return j;
}

} // namespace

void printDiscoveryJson(std::ostream& out, const DiscoverySummary& summary,
                        const std::vector<link::DiscoveredDevice>& devices) {
    nlohmann::ordered_json j;
    j["prefix"] = summary.range.prefix;
    j["from"] = summary.range.from;
    j["to"] = summary.range.to;
    j["port"] = summary.port;
    j["asked"] = summary.asked;
    j["send_failures"] = summary.sendFailures;
    j["devices"] = nlohmann::ordered_json::array();
    for (const auto& d : devices) j["devices"].push_back(deviceJson(d));
    printJson(out, j);
}

void printDiscoveredDevices(std::ostream& out, const std::vector<link::DiscoveredDevice>& devices) {
    // The heading widths 16, 9, 8, 12 and 9 match the setw calls in each row; std::left stays set
    // on the stream after this returns.
    out << std::left << std::setw(16) << "Address" << std::setw(9) << "Model" << std::setw(8) << "Serial"
        << std::setw(12) << "Controller" << std::setw(9) << "Input"
        << "Description\n";
    for (const link::DiscoveredDevice& d : devices) {
        out << std::setw(16) << d.address;
        if (d.knownHead) {
            const int input = inputNumber(d.reply.inputMask);
            out << std::setw(9) << ("QV-" + std::to_string(d.reply.typeCode)) << std::setw(8) << d.reply.serial
                << std::setw(12) << (std::to_string(d.reply.versionMajor) + "." + std::to_string(d.reply.versionMinor))
                << std::setw(9) << (input == 0 ? std::string("none") : std::to_string(input))
                << device::describeTypeCode(d.reply.typeCode);
        } else {
            // Rows without a known head keep the column layout, with dashes, and end with the
            // window's "Unknown Message !" text.
            out << std::setw(9) << "-" << std::setw(8) << "-" << std::setw(12) << "-" << std::setw(9) << "-"
                << "Unknown Message !";
        }
        if (const std::string note = noteText(d); !note.empty()) out << "  [" << note << "]";
        out << '\n';
    }
}

int DiscoverCommand::run(CommandContext& context) {
    const CommandArguments& a = context.arguments();
    link::DiscoveryRange range;
    // Without --prefix, the prefix comes from windowDiscoveryPrefix, which is given the loaded
    // qvNetChecked item and the default user prefix.
    range.prefix = a.prefix
                       ? *a.prefix
                       : link::windowDiscoveryPrefix(context.loaded().items.qvNetChecked, link::kDefaultUserPrefix);
    range.from = a.from;
    range.to = a.to;
    // checkDiscoveryRange returns an empty text for a valid range; the normalised prefix is
    // dereferenced below only because this check has already accepted it.
    if (const std::string why = link::checkDiscoveryRange(range); !why.empty())
        return context.fail(kExitUsageError, why + ": give --prefix A.B.C. and 0 <= --from <= --to <= 255");
    range.prefix = *link::normalizeDiscoveryPrefix(range.prefix);

    BlockingUdpSocket socket(context.trace());
    std::string error;
    // The socket binds to the local address that bindAddressFor picks for the range prefix
    // followed by 1, on the --local-port port.
    if (!socket.open(bindAddressFor(range.prefix + "1"), context.options().localPort, error))
        return context.fail(kExitLocalFailure, error + " (another program may hold the port: try --local-port)");

    link::DiscoverySweep sweep(range);
    const link::Datagram query = link::buildQueryDatagram();
    const Clock::time_point start = Clock::now();
    // now starts at 0 so the first batch is due before any time passes; after that it is the
    // elapsed milliseconds since start.
    for (std::int64_t now = 0; !sweep.finished(now); now = msSince(start)) {
        for (const std::string& address : sweep.due(now))
            if (!socket.sendTo(query, {address, context.controllerPort()}, error)) sweep.sendFailed(address, error);
        // When the next event is 200 ms away the wait is 50 ms; when it is already past, the
        // negative difference is clamped to 1 ms.
        const std::int64_t waitMs = std::clamp<std::int64_t>(sweep.nextEventMs(now) - now, 1, kLongestPollMs);
        if (auto answer = socket.receive(std::chrono::milliseconds(waitMs)))
            sweep.answer(answer->peer.address, answer->bytes, msSince(start));
    }

    const std::vector<link::DiscoveredDevice> devices = sweep.devices();
    // Only known-head answers that came in time count as good. Devices also lists late and
    // wrong-head answers, which are shown but do not make the run succeed.
    const std::size_t good = static_cast<std::size_t>(
        std::count_if(devices.begin(), devices.end(), [](const auto& d) { return d.knownHead && !d.late; }));
    const std::string swept =
        range.prefix + std::to_string(range.from) + " to " + range.prefix + std::to_string(range.to);
    if (context.options().json) {
        printDiscoveryJson(context.out(), {range, context.controllerPort(), sweep.asked(), sweep.sendFailures()},
                           devices);
    } else {
        printDiscoveredDevices(context.out(), devices);
        context.out() << devices.size() << " of " << sweep.asked() << " addresses answered (" << swept << ")\n";
    }
    if (sweep.sendFailures() > 0)
        context.err() << "tervanectl: " << sweep.sendFailures() << " Queries could not be sent, the first to "
                      << sweep.firstSendError() << '\n';
    // Reported as a local failure only when every asked address failed to send and at least one
    // was asked.
    if (sweep.sendFailures() == sweep.asked() && sweep.asked() > 0)
        return context.fail(kExitLocalFailure, "no Query could be sent: check the network connection");
    if (good == 0)
        return context.fail(kExitDeviceFailure,
                            "no controller answered in time from " + swept + ": check --prefix, --port and the cable");
    return kExitSuccess;
}

} // namespace tervane::cli
