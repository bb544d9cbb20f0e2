/*
 * Turns the exporter's --listen and --device texts into ListenAddress and DeviceSpec values,
 * refusing anything that does not match exactly. Every number goes through one strict whole-number
 * check with bounds, and every address goes through isDottedIpv4. A device spec is taken apart
 * from the right: the /MODULES list first, then the :PORT, and what remains is the address. A
 * device without a port gets the caller's default.
 */
#include "cli/ExporterConfig.h"

#include "cli/BlockingUdpSocket.h"

#include <algorithm>
#include <charconv>

namespace tervane::cli {

namespace {
constexpr int kMaxPort = 65535;
constexpr int kModuleMax = 4;

// Accepts only text that is a whole number from end to end and lies inside min..max. "12x", "" and
// a leading '+' all give nullopt, and so does "-1" whenever min is above it.
std::optional<int> number(const std::string& text, int min, int max) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max) return std::nullopt;
    return value;
}

bool validName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.';
    });
}

bool parseModules(const std::string& text, std::vector<int>& modules) {
    std::size_t start = 0;
    // The <= lets the last part be read, since it has no comma after it. An empty list or a
    // trailing comma such as "1," yields an empty part, and that fails.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string part = text.substr(start, comma - start);
        const std::size_t dash = part.find('-');
        const auto first = number(part.substr(0, dash), 1, kModuleMax);
        // Without a dash the part is a single module. "2-4" gives 2, 3 and 4, while "4-2" is
        // refused below. "-3" also fails, because the text before the dash is empty.
        const auto last = dash == std::string::npos ? first : number(part.substr(dash + 1), 1, kModuleMax);
        if (!first || !last || *last < *first) return false;
        // Overlapping parts add each module once: "3,1-3" gives 3, 1, 2, which is then sorted to
        // 1, 2, 3.
        for (int m = *first; m <= *last; ++m)
            if (std::find(modules.begin(), modules.end(), m) == modules.end()) modules.push_back(m);
        start = comma + 1;
    }
    std::sort(modules.begin(), modules.end());
    return !modules.empty();
}
} // namespace

std::optional<ListenAddress> parseListenAddress(const std::string& text, std::string& error) {
    const std::size_t colon = text.rfind(':');
    ListenAddress out;
    // Port 0 is accepted here, unlike a device port. Text without any colon has no port and is
    // refused without the address being looked at.
    const auto port = colon == std::string::npos ? std::nullopt : number(text.substr(colon + 1), 0, kMaxPort);
    if (!port || !isDottedIpv4(text.substr(0, colon))) {
        error = "--listen \"" + text + "\" is not ADDRESS:PORT, e.g. 127.0.0.1:9464";
        return std::nullopt;
    }
    out.address = text.substr(0, colon);
    out.port = static_cast<std::uint16_t>(*port);
    return out;
}

std::optional<DeviceSpec> parseDeviceSpec(const std::string& text, std::uint16_t defaultPort, std::string& error) {
    // The error is set first so that every early return carries it, and it is cleared only on
    // success.
    error = "--device \"" + text + "\" is not NAME=ADDRESS[:PORT][/MODULES], e.g. rack1=10.201.36.101:56788/1-4";
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) return std::nullopt;
    DeviceSpec out;
    out.name = text.substr(0, equals);
    if (!validName(out.name)) return std::nullopt;
    std::string rest = text.substr(equals + 1);
    if (const std::size_t slash = rest.find('/'); slash != std::string::npos) {
        if (!parseModules(rest.substr(slash + 1), out.modules)) return std::nullopt;
        rest.erase(slash);
    }
    out.port = defaultPort;
    if (const std::size_t colon = rest.find(':'); colon != std::string::npos) {
        const auto port = number(rest.substr(colon + 1), 1, kMaxPort);
        if (!port) return std::nullopt;
        out.port = static_cast<std::uint16_t>(*port);
        rest.erase(colon);
    }
    if (!isDottedIpv4(rest)) return std::nullopt;
    out.address = rest;
    error.clear();
    return out;
}

} // namespace tervane::cli
