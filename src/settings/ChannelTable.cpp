/*
 * Turns the channel table file into a ChannelTable. readAtMost loads at most a fixed number of
 * bytes and SimpleIni parses the text. For each table section and channel, the name is converted
 * and padded, and the frequency is parsed and packed. Defaults fill in anything missing or bad.
 * The two ports come from the communication section and fall back to their defaults. A file that
 * does not exist gives the defaults and no problem text.
 */
#include "settings/ChannelTable.h"

// Plain byte strings: the file is in the Windows code page and needs no wide-character API.
// The packaged header keeps its template bodies behind SI_IMPLEMENTATION.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include "common/Windows1252.h"

namespace tervane::settings {
namespace {

// A hand-written table is a few kilobytes; anything beyond this is not a channel table and
// only its beginning is looked at.
constexpr std::string_view kChannelTableFileLabel = "QAM_ch.ini";
constexpr std::int32_t kKHzPerMHz = 1000;
constexpr std::int64_t kMHzShift = 65536;
constexpr std::int32_t kKHzPartOffset = 1000;

bool hasNonAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

// Checks only the lead byte's range and that the number of continuation bytes it calls for follow,
// each of the form 10xxxxxx. For example C3 A9 passes, while a lone C3 at the end or C0 80 fails.
bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t follow = 0;
        if (lead < 0x80) follow = 0;
        else if (lead >= 0xC2 && lead <= 0xDF) follow = 1;
        else if (lead >= 0xE0 && lead <= 0xEF) follow = 2;
        else if (lead >= 0xF0 && lead <= 0xF4) follow = 3;
        else return false;
        // The sequence must fit in the bytes left after the lead; i is below size, so the
        // subtraction cannot wrap.
        if (follow > text.size() - i - 1) return false;
        for (std::size_t k = 1; k <= follow; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += follow + 1;
    }
    return true;
}

std::string readAtMost(const std::string& path, std::size_t limit, bool& ok, std::string& problem) {
    ok = false;
    std::string text;
    // O_NONBLOCK keeps the open from hanging on a FIFO, which the fstat check then rejects.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // A file or directory that does not exist is not a problem: ok stays false and problem
        // stays empty.
        if (errno != ENOENT && errno != ENOTDIR)
            problem = std::string(kChannelTableFileLabel) + ": " + std::strerror(errno);
        return text;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        problem = std::string(kChannelTableFileLabel) + " is not a regular file";
        return text;
    }
    char buffer[65536];
    // Reads in 64 KiB steps but never past limit, so a larger file is cut at exactly limit bytes.
    while (text.size() < limit) {
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, limit - text.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break; // a read error keeps what was read before it
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    ok = true;
    return text;
}

// A value as the profile functions return it: one pair of enclosing quotes is removed, so
// a quoted value can keep leading blanks.
std::optional<std::string_view> profileValue(const CSimpleIniA& ini, const std::string& section,
                                             const std::string& key) {
    const char* raw = ini.GetValue(section.c_str(), key.c_str(), nullptr);
    if (!raw) return std::nullopt;
    std::string_view value(raw);
    // Only a matching pair is stripped: "abc" and 'abc' give abc, while "abc' stays as it is.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

std::int32_t readPort(const CSimpleIniA& ini, std::string_view key, std::int32_t fallback) {
    const auto value = profileValue(ini, std::string(kCommunicationSection), std::string(key));
    if (!value) return fallback;
    const std::optional<std::int32_t> port = parseProfileInteger(*value);
    // Port 0 or beyond 65535 cannot be used for a datagram: keep the default instead.
    if (!port || *port < 1 || *port > kMaxPort) return fallback;
    return *port;
}

} // namespace

// Fills indices 1 to kChannelCount of every table. The default name goes in as it is, not through
// channelNameFrom.
ChannelTable ChannelTable::defaults() {
    ChannelTable table;
    for (int t = 0; t < kChannelTableCount; ++t) {
        for (int n = 1; n <= kChannelCount; ++n) {
            table.names[t][n] = std::string(kDefaultChannelName);
            table.frequencies[t][n] = packChannelFrequencyKHz(kDefaultChannelFrequencyKHz);
        }
    }
    return table;
}

std::string channelSectionName(int table) {
    return std::string(kChannelSectionPrefix) + std::to_string(table) + std::string(kChannelSectionSuffix);
}

// Skips leading blanks and tabs, takes one sign, then digits up to the first non-digit, so "
// 12abc" gives 12. Text without a digit there gives nullopt.
std::optional<std::int32_t> parseProfileInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Capping the magnitude at 2^31 keeps the next multiplication in range and still lets
        // -2147483648 through exactly.
        if (magnitude > kLimit) magnitude = kLimit;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    // Positive values beyond the range clamp: 3000000000 gives 2147483647, and -99999999999 gives
    // -2147483648.
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

std::int32_t packChannelFrequencyKHz(std::int32_t kHz) {
    // Whole megahertz go in the upper part and the remaining kilohertz plus kKHzPartOffset in the
    // lower. For example 474000 kHz gives 474 x 65536 + 0 + 1000 = 31065064.
    const std::int64_t word = std::int64_t{kHz / kKHzPerMHz} * kMHzShift + kHz % kKHzPerMHz + kKHzPartOffset;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(word));
}

std::string channelNameFrom(std::string_view value) {
    // Only non-ASCII text that is valid UTF-8 is converted; other bytes are taken as already in
    // the code page.
    std::string name =
        (hasNonAscii(value) && isValidUtf8(value)) ? common::utf8ToWindows1252(value) : std::string(value);
    name += kChannelNamePadding;
    // Cutting the padded name to kChannelNameLength bytes makes a longer name lose its end.
    name.resize(kChannelNameLength);
    return name;
}

ChannelTable parseChannelTable(std::string_view iniText) {
    ChannelTable table = ChannelTable::defaults();
    CSimpleIniA ini; // bytes kept as they are, names compared without case
    // Text SimpleIni cannot load gives the whole default table, ports included.
    if (ini.LoadData(iniText.data(), iniText.size()) < 0) return table;

    for (int t = 1; t <= kChannelTableCount; ++t) {
        const std::string section = channelSectionName(t);
        for (int n = 1; n <= kChannelCount; ++n) {
            const std::string key = "Ch" + std::to_string(n);
            const auto name = profileValue(ini, section, key + "_name");
            // A missing name still goes through channelNameFrom, so it is padded like a name that
            // was read.
            table.names[t - 1][n] = channelNameFrom(name.value_or(kDefaultChannelName));

            std::int32_t kHz = kDefaultChannelFrequencyKHz;
            if (const auto freq = profileValue(ini, section, key + "_freq"))
                kHz = parseProfileInteger(*freq).value_or(kDefaultChannelFrequencyKHz);
            table.frequencies[t - 1][n] = packChannelFrequencyKHz(kHz);
        }
    }
    table.controllerPort = readPort(ini, kControllerPortKey, kDefaultControllerPort);
    table.streamPort = readPort(ini, kStreamPortKey, kDefaultStreamPort);
    return table;
}

ChannelTable readChannelTable(const std::string& path, std::string* problem) {
    bool ok = false;
    std::string reason;
    const std::string text = readAtMost(path, kMaxChannelFileBytes, ok, reason);
    // problem is always overwritten, and left empty when nothing went wrong.
    if (problem) *problem = reason;
    // A missing or unreadable file gives the defaults. A read that stopped early still parses what
    // arrived.
    if (!ok) return ChannelTable::defaults();
    return parseChannelTable(text);
}

} // namespace tervane::settings
