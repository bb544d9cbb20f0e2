#pragma once
// What every command works with: the parsed arguments, the settings store of the work folder
// as the window loads it at start, the controller address and ports resolved as the window
// resolves them, and the two output streams.

#include "cli/CommandArguments.h"
#include "settings/SettingsStore.h"
#include "settings/StoreWindowItems.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

namespace tervane::cli {

// The window's start values, which a missing store leaves in place.
settings::StoreWindowItems windowStartValues();

class CommandContext {
public:
    CommandContext(GlobalOptions options, CommandArguments arguments, std::ostream& out, std::ostream& err);

    // Loads the store and resolves address, ports and module. Returns an exit status
    // (kExitSuccess when everything resolved).
    int prepare();

    const GlobalOptions& options() const { return m_options; }
    const CommandArguments& arguments() const { return m_arguments; }
    std::ostream& out() { return m_out; }
    std::ostream& err() { return m_err; }
    std::ostream* trace() { return m_options.trace ? &m_err : nullptr; }

    settings::SettingsStore& store() { return m_store; }
    const settings::StoreLoadResult& loaded() const { return m_loaded; }
    const std::string& workdir() const { return m_options.workdir; }

    const std::string& controllerAddress() const { return m_address; }
    std::uint16_t controllerPort() const { return m_port; }
    std::uint16_t streamPort() const { return m_streamPort; }
    int module() const { return m_module; }
    // --type, else the saved type tag (-1 none, 0..13, 255 from a store saved without a type).
    int typeRow() const;
    // --memory, else the selected memory of the module.
    int memory() const;

    // Waits that only let time pass (the reset lock) go through here, so that a test can pass
    // them on a clock of its own.
    using Pause = std::function<void(std::chrono::milliseconds)>;
    void setPause(Pause pause) { m_pause = std::move(pause); }
    void pause(std::chrono::milliseconds duration) const { m_pause(duration); }

    // One line "tervanectl: message" on stderr; returns status for `return fail(...)`.
    int fail(int status, const std::string& message);

    // Saves the working set with the window items as loaded, atomically.
    int saveStore();

    // A file was replaced: from here on the command has done its work, and trouble printing
    // its result must not be reported as a failure of the command.
    void noteFileChanged(const std::string& path) { m_changedFile = path; }
    const std::string& changedFile() const { return m_changedFile; }

private:
    GlobalOptions m_options;
    CommandArguments m_arguments;
    std::ostream& m_out;
    std::ostream& m_err;
    settings::SettingsStore m_store;
    settings::StoreLoadResult m_loaded;
    std::string m_address;
    std::uint16_t m_port = 0;
    std::uint16_t m_streamPort = 0;
    int m_module = 1;
    std::string m_changedFile;
    Pause m_pause = [](std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); };
};

} // namespace tervane::cli
