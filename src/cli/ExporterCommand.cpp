/*
 * Parses the listen address and each --device spec, rejects duplicate names, and creates one
 * DevicePoller per device. An HTTP server answers /metrics by rendering every poller's current
 * snapshot and answers / with a small index page. The steps run in a fixed order: bind the server,
 * install the stop signals, start the pollers, then serve on a thread while the main thread checks
 * stopRequested every 100 ms. On stop the server is stopped and its thread joined before the
 * pollers stop, so no scrape is running while they shut down.
 */
#include "cli/ExporterCommand.h"

#include "cli/CommandContext.h"
#include "cli/DevicePoller.h"
#include "cli/ExitStatus.h"
#include "cli/ExporterConfig.h"
#include "cli/StopSignal.h"
#include "link/ControllerAddress.h"
#include "monitor/Exposition.h"

#include <httplib.h>

#include <memory>
#include <set>
#include <thread>

namespace tervane::cli {

namespace {
constexpr std::chrono::milliseconds kStopCheck{100};
constexpr const char* kIndexPage = "<html><head><title>Tervane exporter</title></head><body><h1>Tervane exporter</h1>"
                                   "<p><a href=\"/metrics\">Metrics</a></p></body></html>";
} // namespace

int ExporterCommand::run(CommandContext& context) {
    const CommandArguments& a = context.arguments();
    std::string error;
    const auto listen = parseListenAddress(a.listen, error);
    if (!listen) return context.fail(kExitUsageError, error);
    std::vector<std::unique_ptr<DevicePoller>> pollers;
    std::set<std::string> names;
    // Seconds are converted to milliseconds by truncation: 2.5 s gives 2500 ms.
    const auto interval = std::chrono::milliseconds(static_cast<long>(a.interval * 1000.0));
    for (const std::string& text : a.devices) {
        auto spec = parseDeviceSpec(text, link::kDefaultControllerPort, error);
        if (!spec) return context.fail(kExitUsageError, error);
        if (!names.insert(spec->name).second)
            return context.fail(kExitUsageError,
                                "--device name \"" + spec->name + "\" is given twice: give each device its own name");
        pollers.push_back(std::make_unique<DevicePoller>(*spec, interval));
    }

    httplib::Server server;
    // The handler captures pollers by reference, which works because the vector lives until after
    // the serving thread is joined. Each snapshot() copies under that poller's mutex, which the
    // poll thread holds only while publishing.
    server.Get("/metrics", [&pollers](const httplib::Request&, httplib::Response& response) {
        std::vector<monitor::DeviceSnapshot> snapshots;
        snapshots.reserve(pollers.size());
        for (const auto& p : pollers) snapshots.push_back(p->snapshot());
        response.set_content(monitor::renderExposition(snapshots), monitor::kExpositionContentType);
    });
    server.Get("/", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(kIndexPage, "text/html");
    });

    // SO_REUSEADDR only: the library's default SO_REUSEPORT would let a second exporter share
    // a port that is in use instead of failing.
    server.set_socket_options([](socket_t socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    int port = listen->port;
    // With port 0, bind_to_any_port returns the port it chose, or a value no greater than 0 on
    // failure; that port is kept for the listening message.
    const bool bound = listen->port == 0 ? (port = server.bind_to_any_port(listen->address)) > 0
                                         : server.bind_to_port(listen->address, listen->port);
    if (!bound)
        return context.fail(kExitLocalFailure,
                            "cannot listen on " + a.listen +
                                ": the port is in use or the address is not on this machine; give another --listen");

    installStopSignals();
    // If one poller cannot open its port, returning destroys the vector, and each already started
    // poller's destructor stops and joins its thread.
    for (const auto& p : pollers)
        if (!p->start(error))
            return context.fail(kExitLocalFailure, "cannot open a UDP port for the devices: " + error);

    context.out() << "tervanectl exporter: listening on http://" << listen->address << ':' << port << "/metrics, "
                  << pollers.size() << " device(s) every " << a.interval << " s" << std::endl;
    std::thread serving([&server] { server.listen_after_bind(); });
    while (!stopRequested()) std::this_thread::sleep_for(kStopCheck);
    // stop() makes listen_after_bind return, so the join below can finish.
    server.stop();
    serving.join();
    for (const auto& p : pollers) p->stop();
    return kExitSuccess;
}

} // namespace tervane::cli
