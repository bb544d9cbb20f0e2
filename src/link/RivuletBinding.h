#pragma once
// Run-time binding of the stream receiver library librivulet.so: loaded by file name from
// the program's own folder first (the build folder), then the installed private folder
// ../lib/tervane beside it, then the standard search path. A missing library or export
// is not an error here; callers check each entry point before calling it.

#include <cstdint>
#include <string>

namespace tervane::link {

inline constexpr const char* kRivuletFileName = "librivulet.so";
inline constexpr const char* kInstalledRivuletFolder = "../lib/tervane"; // relative to the program

class RivuletBinding {
public:
    using StartReceive = std::int32_t (*)(std::uint32_t address, std::uint32_t port, std::uint32_t slotSize,
                                          std::uint32_t slotCount, std::uint32_t timeLimitMs);
    using Receive = std::int32_t (*)(std::uint8_t* destination, std::uint32_t capacity, std::uint32_t waitMs);
    using StopReceive = std::int32_t (*)();

    RivuletBinding() = default;
    ~RivuletBinding();
    RivuletBinding(const RivuletBinding&) = delete;
    RivuletBinding& operator=(const RivuletBinding&) = delete;

    // Loads the library; programFolder is searched first (empty: only the search path).
    void load(const std::string& programFolder);
    void unload();

    bool loaded() const { return m_handle != nullptr; }
    bool complete() const { return startReceive && receive && stopReceive; }
    // Why the library or an export is missing, for the status line; empty when complete.
    const std::string& problem() const { return m_problem; }

    StartReceive startReceive = nullptr;
    Receive receive = nullptr;
    StopReceive stopReceive = nullptr;

private:
    void* m_handle = nullptr;
    std::string m_problem;
};

} // namespace tervane::link
