/*
 * Holds the working settings set that the editors change beside the two parked sets, user
 * frequencies and channel table, and moves them between memory and the working folder. load
 * decodes the store bytes over the current parked sets and the caller's start values, lays the
 * channel-table file's frequencies over the channel-table set, then copies the set the "Use
 * Channel Table" item names into the working set. exchangeSets and save both park the working set
 * first, so edits reach the parked copy before it is swapped out or encoded. File problems never
 * fail a load; they are gathered into the status text.
 */
#include "settings/SettingsStore.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/AtomicFile.h"

namespace tervane::settings {
namespace {

// Memory 0 holds the read-back, so a fresh working set starts each module on memory 1.
constexpr int kStartSelectedMemory = 1;

// Reads at most kStoreFileSize bytes: a longer file is read like a full one. Only a regular
// file counts as a store; anything else is "not found", with the reason in problem. The open
// never blocks, so a FIFO of that name cannot hang the start.
std::optional<std::vector<std::uint8_t>> readStoreBytes(const std::string& path, std::string& problem) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // A missing file or missing folder is the ordinary "not found" case and leaves problem
        // empty; any other failure, such as a denied permission, is named so the status line can
        // say why.
        if (errno != ENOENT && errno != ENOTDIR) problem = std::string(kStoreFileName) + ": " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        problem = std::string(kStoreFileName) + " is not a regular file";
        return std::nullopt;
    }
    // Sized for a full store; a shorter file leaves got smaller and the resize below cuts the
    // image there, so a 122,442-byte file decodes without the 8-byte saved time.
    std::vector<std::uint8_t> bytes(kStoreFileSize);
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break; // a read error ends the file there: the rest is read as missing
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return bytes;
}

} // namespace

std::string StoreLoadResult::statusLine(std::string_view date, std::string_view time) const {
    std::string line = status;
    // The date is added only when the store was opened and held all 8 bytes of the saved time;
    // load has already appended the problems to status, so they come before the date.
    if (found && savedDateTime) {
        line += kLastSavingPrefix;
        line += date;
        line += kLastSavingSeparator;
        line += time;
    }
    return line;
}

SettingsStore::SettingsStore() : m_channels(ChannelTable::defaults()) {
    m_working.selectedMemory.fill(kStartSelectedMemory);
}

const std::string& SettingsStore::channelName(int table, int memory) const {
    static const std::string kNone;
    // A reference must outlive the call, hence the function-local empty string for memory 0 and
    // out-of-range arguments.
    if (table < 1 || table > kChannelTableCount || memory < 1 || memory > kChannelCount) return kNone;
    return m_channels.names[static_cast<std::size_t>(table - 1)][static_cast<std::size_t>(memory)];
}

std::string SettingsStore::storePath(const std::string& folder) {
    return (std::filesystem::path(folder) / kStoreFileName).string();
}

std::string SettingsStore::channelTablePath(const std::string& folder) {
    return (std::filesystem::path(folder) / kChannelTableFileName).string();
}

StoreLoadResult SettingsStore::load(const std::string& folder, const StoreWindowItems& startValues) {
    StoreLoadResult result;
    result.items = startValues;

    std::string storeProblem;
    if (const auto bytes = readStoreBytes(storePath(folder), storeProblem)) {
        // Seeded with the current parked sets and the start values, because decoding fills only
        // what lies inside the bytes and a short file leaves everything else as it was.
        StoreFile file{m_userFrequency, m_channelTable, startValues, 0.0};
        result.present = decodeStoreFile(*bytes, file);
        m_userFrequency = std::move(file.userFrequency);
        m_channelTable = std::move(file.channelTable);
        result.items = file.items;
        result.found = true;
        result.status = std::string(kStoreLoadedMessage);
        if (result.present.savedDateTime) {
            result.savedDateTime = file.savedDateTime;
            result.savedLocal = common::fromOleDateTime(file.savedDateTime);
        }
    } else {
        result.status = std::string(kStoreNotFoundMessage);
        if (!storeProblem.empty()) result.problems.push_back(storeProblem);
    }

    std::string channelProblem;
    // Read whether or not the store was found, and applied after decoding so the ini frequencies
    // win over those just decoded.
    applyChannelTable(readChannelTable(channelTablePath(folder), &channelProblem));
    if (!channelProblem.empty()) result.problems.push_back(channelProblem);
    for (const std::string& problem : result.problems) result.status += "  " + problem + ".";
    activate(result.items.useChannelTable);
    return result;
}

void SettingsStore::applyChannelTable(const ChannelTable& channels) {
    m_channels = channels;
    // The table's frequencies replace the stored ones of memories 1..99; memory 0 keeps its own.
    for (int module = 1; module <= kChannelTableCount; ++module) {
        for (int memory = 1; memory <= kChannelCount; ++memory) {
            m_channelTable.table.setValue(
                module, Field::RfFrequency, memory,
                channels.frequencies[static_cast<std::size_t>(module - 1)][static_cast<std::size_t>(memory)]);
        }
    }
}

void SettingsStore::activate(bool useChannelTable) { m_working = useChannelTable ? m_channelTable : m_userFrequency; }

// Parking before taking up makes the pair exact: checking parks the working set as user
// frequencies and takes up the channel set, unchecking parks it back as the channel set and
// restores the user set.
void SettingsStore::exchangeSets(bool nowChecked) {
    if (nowChecked) {
        m_userFrequency = m_working;
        m_working = m_channelTable;
    } else {
        m_channelTable = m_working;
        m_working = m_userFrequency;
    }
}

StoreSaveResult SettingsStore::save(const std::string& folder, const StoreWindowItems& items) {
    return save(folder, items, common::currentOleDateTime());
}

StoreSaveResult SettingsStore::save(const std::string& folder, const StoreWindowItems& items, double savedDateTime) {
    // The working set holds the latest edits; it is parked first so the file gets them rather than
    // the copy from the last exchange.
    if (items.useChannelTable) m_channelTable = m_working;
    else m_userFrequency = m_working;

    const StoreFile file{m_userFrequency, m_channelTable, items, savedDateTime};
    const std::vector<std::uint8_t> bytes = encodeStoreFile(file);
    const common::WriteResult written = common::writeFileAtomically(storePath(folder), bytes);
    if (!written.ok) return {false, std::string(kStoreNotSavedMessage) + "  " + written.error};
    return {true, {}};
}

} // namespace tervane::settings
