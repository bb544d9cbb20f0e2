// Writing the channel plan into "QAM_ch.ini" line by line. The file is the operator's: every
// byte outside the key lines of the generated section stays as it was (comments, blank and
// odd lines, other sections, key order, line ends, bytes the loader never sees), so only the
// values of the plan's keys change and missing keys are added at the end of the section.

#include "calibration/ChannelPlan.h"

#include "common/AtomicFile.h"
#include "settings/ChannelTable.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tervane::calibration {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kDefaultLineEnd = "\r\n"; // a new file is a Windows profile file

struct Line {
    std::size_t start = 0;  // offset of the content in the text
    std::size_t length = 0; // content without the line end
    std::string_view end;   // "\r\n", "\n", "\r" or "" on a last line without one
};

// Splits at "\r\n", "\n" and a lone "\r", as the loader does.
std::vector<Line> splitLines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t stop = text.find_first_of("\r\n", start);
        if (stop == std::string_view::npos) {
            lines.push_back({start, text.size() - start, {}});
            break;
        }
        const std::size_t endLength = (text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n') ? 2 : 1;
        lines.push_back({start, stop - start, text.substr(stop, endLength)});
        start = stop + endLength;
    }
    return lines;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

struct PlanKey {
    std::string key;
    std::string value;
};

std::vector<PlanKey> planKeys() {
    std::vector<PlanKey> keys;
    int n = 1;
    for (const PlannedChannel& channel : channelPlan()) {
        const std::string prefix = "Ch" + std::to_string(n++);
        keys.push_back({prefix + "_name", channel.name});
        keys.push_back({prefix + "_freq", std::to_string(channel.frequencyKHz)});
    }
    return keys;
}

} // namespace

PlanWriteResult applyChannelPlan(std::string_view existingText, std::string_view section, std::string& updatedText) {
    if (existingText.size() > settings::kMaxChannelFileBytes)
        return {false, "the file is larger than the 4 MiB the program reads, so a table written into it would not be "
                       "read; it was left as it is"};
    const std::vector<Line> lines = splitLines(existingText);
    const std::vector<PlanKey> keys = planKeys();
    std::map<std::string, std::size_t> keyIndex; // lower-case key -> index into keys
    for (std::size_t i = 0; i < keys.size(); ++i) keyIndex.emplace(lowerAscii(keys[i].key), i);

    // Per line: the plan key whose value it carries (inside the generated section).
    std::vector<std::optional<std::size_t>> carries(lines.size());
    std::vector<bool> present(keys.size(), false);
    std::optional<std::size_t> insertAfter; // last key line (or the header) of the first generated section
    bool inSection = false;
    bool firstSectionDone = false;
    std::string_view lineEnd;

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (lineEnd.empty()) lineEnd = line.end;
        std::string_view content = existingText.substr(line.start, line.length);
        if (i == 0 && content.starts_with(kUtf8ByteOrderMark)) content.remove_prefix(kUtf8ByteOrderMark.size());
        const std::string_view trimmed = trim(content);
        if (trimmed.starts_with('[')) {
            const std::size_t close = trimmed.find(']');
            if (close == std::string_view::npos)
                return {false, "line " + std::to_string(i + 1) +
                                   " is damaged: its section header has no closing \"]\"; correct it by hand, the file "
                                   "was left as it is"};
            if (inSection) firstSectionDone = true;
            inSection = equalsIgnoringCase(trim(trimmed.substr(1, close - 1)), section);
            if (inSection && !firstSectionDone) insertAfter = i;
            continue;
        }
        if (!inSection || trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') continue;
        const std::size_t equals = trimmed.find('=');
        if (equals == std::string_view::npos) continue;
        const auto found = keyIndex.find(lowerAscii(trim(trimmed.substr(0, equals))));
        if (!firstSectionDone) insertAfter = i;
        if (found == keyIndex.end()) continue;
        carries[i] = found->second;
        present[found->second] = true;
    }
    if (lineEnd.empty()) lineEnd = kDefaultLineEnd;

    std::string missing; // keys not in the file, in plan order
    for (std::size_t k = 0; k < keys.size(); ++k)
        if (!present[k]) missing += keys[k].key + "=" + keys[k].value + std::string(lineEnd);

    std::string out;
    out.reserve(existingText.size() + missing.size() + section.size() + 8);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        const std::string_view content = existingText.substr(line.start, line.length);
        if (carries[i]) {
            // Keep everything up to '=' and the blanks after it; only the value changes.
            std::size_t valueStart = content.find('=') + 1;
            while (valueStart < content.size() && isBlank(content[valueStart])) ++valueStart;
            out += content.substr(0, valueStart);
            out += keys[*carries[i]].value;
        } else {
            out += content;
        }
        if (insertAfter == i && !missing.empty()) {
            out += line.end.empty() ? lineEnd : line.end;
            out += missing;
            missing.clear();
        } else {
            out += line.end;
        }
    }
    if (!insertAfter && !missing.empty()) {
        if (!lines.empty() && lines.back().end.empty()) out += lineEnd;
        out += "[" + std::string(section) + "]" + std::string(lineEnd) + missing;
    }
    updatedText = std::move(out);
    return {true, {}};
}

namespace {

// Reads the whole file without blocking on a FIFO. A missing file is an empty one; a file
// that is not regular, cannot be read or is larger than the loader reads is an error.
bool readWhole(const std::string& path, std::string& text, std::string& error) {
    text.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return true;
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = path + " is not a regular file; it was left as it is";
        return false;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > settings::kMaxChannelFileBytes) {
        ::close(fd);
        error = path + " is larger than the 4 MiB the program reads, so a table written into it would not be read; "
                       "it was left as it is";
        return false;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "cannot read " + path + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > settings::kMaxChannelFileBytes) break; // grew while read: refused below
    }
    ::close(fd);
    return true;
}

} // namespace

PlanWriteResult writeChannelPlan(const std::string& path, std::string_view section) {
    std::string existing;
    std::string error;
    if (!readWhole(path, existing, error)) return {false, error};
    std::string updated;
    PlanWriteResult applied = applyChannelPlan(existing, section, updated);
    if (!applied.ok) return applied;
    const common::WriteResult written = common::writeFileAtomically(
        path, std::span(reinterpret_cast<const std::uint8_t*>(updated.data()), updated.size()));
    if (!written.ok) return {false, written.error};
    return {true, {}};
}

} // namespace tervane::calibration
