// The exporter's --listen ADDRESS:PORT and --device NAME=ADDRESS[:PORT][/MODULES] options:
// any text is refused with a reason or gives a spec that, written back in the same form,
// reads as the same spec. Input: the first byte picks the option, the rest is its text.
#include "FuzzSupport.h"
#include "cli/ExporterConfig.h"

#include <algorithm>
#include <string>

using namespace tervane;

namespace {
constexpr std::uint16_t kDefaultPort = 56788;

std::string writtenBack(const cli::DeviceSpec& spec) {
    std::string text = spec.name + "=" + spec.address + ":" + std::to_string(spec.port);
    for (std::size_t i = 0; i < spec.modules.size(); ++i)
        text += (i == 0 ? "/" : ",") + std::to_string(spec.modules[i]);
    return text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string error;
    if (data[0] & 1) {
        const auto listen = cli::parseListenAddress(text, error);
        FUZZ_CHECK(listen.has_value() == error.empty());
        if (!listen) return 0;
        std::string again;
        const auto reread = cli::parseListenAddress(listen->address + ":" + std::to_string(listen->port), again);
        FUZZ_CHECK(reread && reread->address == listen->address && reread->port == listen->port);
        return 0;
    }
    const auto spec = cli::parseDeviceSpec(text, kDefaultPort, error);
    FUZZ_CHECK(spec.has_value() == error.empty());
    if (!spec) return 0;
    FUZZ_CHECK(!spec->name.empty() && spec->port != 0);
    FUZZ_CHECK(std::is_sorted(spec->modules.begin(), spec->modules.end()));
    FUZZ_CHECK(std::adjacent_find(spec->modules.begin(), spec->modules.end()) == spec->modules.end());
    for (const int m : spec->modules) FUZZ_CHECK(m >= 1 && m <= 4);
    std::string again;
    const auto reread = cli::parseDeviceSpec(writtenBack(*spec), kDefaultPort, again);
    FUZZ_CHECK(reread && reread->name == spec->name && reread->address == spec->address && reread->port == spec->port &&
               reread->modules == spec->modules);
    return 0;
}
