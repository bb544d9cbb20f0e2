/*
 * Loads the shared library named by kRivuletFileName with dlopen and binds its three receive
 * functions, keeping in m_problem why the binding cannot be used.
 */
#include "link/RivuletBinding.h"

#include <dlfcn.h>

namespace tervane::link {

RivuletBinding::~RivuletBinding() { unload(); }

void RivuletBinding::load(const std::string& programFolder) {
    // Unloading first releases any earlier handle. The program folder is tried, then its installed
    // subfolder, then the bare name, which leaves the search to the dynamic loader's own paths.
    unload();
    if (!programFolder.empty())
        m_handle = ::dlopen((programFolder + "/" + kRivuletFileName).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle && !programFolder.empty())
        m_handle = ::dlopen((programFolder + "/" + kInstalledRivuletFolder + "/" + kRivuletFileName).c_str(),
                            RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) m_handle = ::dlopen(kRivuletFileName, RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        m_problem = std::string(kRivuletFileName) + " not found";
        return;
    }
    startReceive = reinterpret_cast<StartReceive>(::dlsym(m_handle, "startReceive"));
    receive = reinterpret_cast<Receive>(::dlsym(m_handle, "receive"));
    stopReceive = reinterpret_cast<StopReceive>(::dlsym(m_handle, "stopReceive"));
    std::string missing;
    if (!startReceive) missing += " startReceive";
    if (!receive) missing += " receive";
    if (!stopReceive) missing += " stopReceive";
    // The text lists each missing name, such as " lacks receive stopReceive", and is empty when
    // all three were found; the handle stays open either way.
    m_problem = missing.empty() ? std::string() : std::string(kRivuletFileName) + " lacks" + missing;
}

void RivuletBinding::unload() {
    startReceive = nullptr;
    receive = nullptr;
    stopReceive = nullptr;
    if (m_handle) ::dlclose(m_handle);
    m_handle = nullptr;
    m_problem.clear();
}

} // namespace tervane::link
