#pragma once
// The settings memories of the running program: the working set and the two parked sets
// (user frequencies, channel table), the channel names and the two UDP ports, with their
// persistence in "QAMdata.dta" and "QAM_ch.ini" in the working folder.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/OleDateTime.h"
#include "settings/ChannelTable.h"
#include "settings/SettingsSet.h"
#include "settings/StoreFile.h"
#include "settings/StoreWindowItems.h"

namespace tervane::settings {

inline constexpr std::string_view kStoreFileName = "QAMdata.dta";
inline constexpr std::string_view kChannelTableFileName = "QAM_ch.ini";

// Status-line texts of loading and saving. After a file was loaded the window appends
// kLastSavingPrefix + short date + kLastSavingSeparator + long time, in the system's formats.
inline constexpr std::string_view kStoreNotFoundMessage = "QAMdata.dta file not found !";
inline constexpr std::string_view kStoreLoadedMessage = "QAMdata.dta file loaded !";
inline constexpr std::string_view kLastSavingPrefix = "      Date of last saving:  ";
inline constexpr std::string_view kLastSavingSeparator = "    ";
inline constexpr std::string_view kStoreNotSavedMessage = "QAMdata.dta file not saved !";

struct [[nodiscard]] StoreLoadResult {
    bool found = false;                              // the store file could be opened
    std::string status;                              // kStoreLoadedMessage or kStoreNotFoundMessage
    StoreWindowItems items;                          // the start values with what the file held laid over them
    StoreItemsPresent present;                       // which window items came from the file: apply only these
    std::optional<double> savedDateTime;             // days since 1899-12-30, local; absent for a short file
    std::optional<common::LocalDateTime> savedLocal; // the same, split into fields
    // Why a file that exists could not be used ("QAM_ch.ini is not a regular file"); each is
    // also appended to status, so the user sees why the defaults are in use.
    std::vector<std::string> problems;

    // The whole status line, given the saved date and time already formatted by the window.
    std::string statusLine(std::string_view date, std::string_view time) const;
};

struct [[nodiscard]] StoreSaveResult {
    bool ok = false;
    std::string error; // for the user: kStoreNotSavedMessage and the reason; empty on success
};

class SettingsStore {
public:
    // Start-up state: all sets zero, the working set's selected memories 1, default names and ports.
    SettingsStore();

    SettingsSet& working() { return m_working; }
    const SettingsSet& working() const { return m_working; }
    const SettingsSet& userFrequencySet() const { return m_userFrequency; }
    const SettingsSet& channelTableSet() const { return m_channelTable; }

    // Table 1..4 (= module), memory 0..99; memory 0 and out-of-range arguments give "".
    const std::string& channelName(int table, int memory) const;
    std::int32_t controllerPort() const { return m_channels.controllerPort; }
    std::int32_t streamPort() const { return m_channels.streamPort; }

    // Reads the store and the channel table from folder, then activates the set the
    // "Use Channel Table" box (from the file, else from startValues) names.
    StoreLoadResult load(const std::string& folder, const StoreWindowItems& startValues);

    // Copies the parked set named by useChannelTable into the working set.
    void activate(bool useChannelTable);

    // "Use Channel Table" was clicked and is now checked (or unchecked): parks the working
    // set where it belongs and takes up the other one. Checking then unchecking is exact.
    void exchangeSets(bool nowChecked);

    // Parks the working set where items.useChannelTable says and writes the store atomically:
    // on failure the old file stays as it was.
    StoreSaveResult save(const std::string& folder, const StoreWindowItems& items);
    StoreSaveResult save(const std::string& folder, const StoreWindowItems& items, double savedDateTime);

    static std::string storePath(const std::string& folder);
    static std::string channelTablePath(const std::string& folder);

private:
    void applyChannelTable(const ChannelTable& channels);

    SettingsSet m_working;
    SettingsSet m_userFrequency;
    SettingsSet m_channelTable;
    ChannelTable m_channels;
};

} // namespace tervane::settings
