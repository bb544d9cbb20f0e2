/*
 * Resolves the per-run settings every command uses. prepare must run first: it loads the store
 * from the work folder with the window's start values and warns about each load problem. It then
 * resolves the controller address, both ports and the module, with command-line values winning
 * over stored ones. typeRow and memory fall back on what the load gave. saveStore writes the
 * working set back with the loaded window items and records the store path as changed.
 */
#include "cli/CommandContext.h"

#include "cli/BlockingUdpSocket.h"
#include "cli/ExitStatus.h"
#include "link/ControllerAddress.h"

namespace tervane::cli {

namespace {
// Values outside 1..kMaxPort, such as 0 or -1, give the fallback.
std::uint16_t portOr(std::int32_t configured, std::uint16_t fallback) {
    return (configured > 0 && configured <= settings::kMaxPort) ? static_cast<std::uint16_t>(configured) : fallback;
}
} // namespace

settings::StoreWindowItems windowStartValues() {
    settings::StoreWindowItems items;
    items.addressOctet = link::kDefaultAddressOctet;
    items.qvNetChecked = true;
    items.useChannelTable = false;
    items.currentModule = 1;
    items.deviceType = settings::kNoDeviceType;
    return items;
}

CommandContext::CommandContext(GlobalOptions options, CommandArguments arguments, std::ostream& out, std::ostream& err)
    : m_options(std::move(options)), m_arguments(std::move(arguments)), m_out(out), m_err(err) {}

int CommandContext::prepare() {
    // m_loaded keeps the items, so saveStore later writes them back unchanged.
    m_loaded = m_store.load(m_options.workdir, windowStartValues());
    for (const std::string& problem : m_loaded.problems)
        m_err << "tervanectl: warning: " << problem << "; the defaults are used in its place\n";
    const settings::StoreWindowItems& items = m_loaded.items;

    // An explicit --address must already be dotted IPv4; no name lookup happens.
    if (m_options.address) {
        if (!isDottedIpv4(*m_options.address))
            return fail(kExitUsageError,
                        "\"" + *m_options.address + "\" is not an IPv4 address: give --address like 10.201.36.101");
        m_address = *m_options.address;
    } else {
        // Composed from the stored network flag and address octet with the default user prefix; a
        // result that is not dotted IPv4 asks for --address.
        m_address = link::composeControllerAddress(items.qvNetChecked, link::kDefaultUserPrefix, items.addressOctet);
        if (!isDottedIpv4(m_address))
            return fail(kExitUsageError, "QAMdata.dta gives the address \"" + m_address + "\": give --address");
    }
    // For each port, the option wins; otherwise the store's value if it is in range; otherwise the
    // link default.
    m_port = m_options.port ? *m_options.port : portOr(m_store.controllerPort(), link::kDefaultControllerPort);
    m_streamPort = m_options.tsPort ? *m_options.tsPort : portOr(m_store.streamPort(), link::kDefaultStreamPort);
    if (m_options.module) {
        m_module = *m_options.module;
    } else {
        // A saved module outside 1..kModuleCount becomes 1; --module is taken as given.
        m_module =
            (items.currentModule >= 1 && items.currentModule <= settings::kModuleCount) ? items.currentModule : 1;
    }
    return kExitSuccess;
}

int CommandContext::typeRow() const { return m_arguments.typeRow ? *m_arguments.typeRow : m_loaded.items.deviceType; }

int CommandContext::memory() const {
    // Reads the resolved module's selection, so it depends on prepare having run.
    return m_arguments.memory ? *m_arguments.memory : m_store.working().selected(m_module);
}

int CommandContext::fail(int status, const std::string& message) {
    m_err << "tervanectl: " << message << '\n';
    // Flushed so the message appears before the command returns its status.
    m_err.flush();
    return status;
}

int CommandContext::saveStore() {
    const settings::StoreSaveResult saved = m_store.save(m_options.workdir, m_loaded.items);
    if (!saved.ok)
        return fail(kExitLocalFailure, saved.error + " (work folder " + m_options.workdir +
                                           "): check that the folder exists and is writable, or give --workdir");
    // Marked only after a successful save.
    noteFileChanged(settings::SettingsStore::storePath(m_options.workdir));
    return kExitSuccess;
}

} // namespace tervane::cli
