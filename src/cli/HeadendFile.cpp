/*
 * Parses a headend YAML text into devices and their modules, checking every key and value as it
 * goes. Each problem is thrown as a FileError carrying a line and key, and parseHeadend turns the
 * first one into a "file:line: key 'k': message" text; YAML syntax errors are reported the same
 * way. Module values are kept as set-style FIELD=VALUE assignments rather than numbers. Each is
 * first checked by running the editors' own rules in checkModuleValue, where a clamp or
 * substitution counts as out of range. A channel becomes an rf assignment in MHz, either directly
 * or through the module's channel-name table.
 */
#include "cli/HeadendFile.h"

#include "cli/FieldAssignment.h"
#include "settings/EditorRules.h"
#include "common/Windows1252.h"
#include "config/ParameterArithmetic.h"
#include "link/Datagrams.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <charconv>

namespace tervane::cli {

namespace {

constexpr int kRfLevelFileMax = 255; // the dBuV types' limit of 72 is checked against the device

// Thrown inside the parser only; parseHeadend turns it into the message.
struct FileError {
    int line;
    std::string key;
    std::string message;
};

// yaml-cpp counts lines from 0 and gives -1 when no position is known. This returns the 1-based
// line, or 0 when the line is unknown.
int lineOf(const YAML::Node& node) { return node.Mark().line >= 0 ? node.Mark().line + 1 : 0; }

std::string scalar(const YAML::Node& node, const std::string& key) {
    if (!node.IsScalar()) throw FileError{lineOf(node), key, "wrong type: a single value is needed"};
    return node.Scalar();
}

// The whole text must be a decimal integer: "12" gives 12, while "12.5", "" and " 12" give
// nullopt.
std::optional<long> wholeNumber(const std::string& text) {
    long v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}

long numberIn(const YAML::Node& node, const std::string& key, long low, long high) {
    const auto v = wholeNumber(scalar(node, key));
    if (!v) throw FileError{lineOf(node), key, "wrong type: a whole number is needed"};
    if (*v < low || *v > high)
        throw FileError{lineOf(node), key,
                        "value out of range: " + std::to_string(*v) + " is not in " + std::to_string(low) + ".." +
                            std::to_string(high)};
    return *v;
}

// Digits with at most one dot, and no leading dot. "474.25" and "474." pass, but ".5" and
// "474.2.5" do not; anything that fails is tried as a channel name.
bool isDecimalFrequency(const std::string& text) {
    const auto dots = std::count(text.begin(), text.end(), '.');
    return !text.empty() && dots <= 1 && text.front() != '.' &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) || c == '.'; });
}

// Only spaces are removed, from both ends.
std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    return text;
}

// The channel as set's rf= value: a frequency in MHz, or a name of the module's table.
std::string channelValue(const YAML::Node& node, int module, const settings::ChannelTable& channels) {
    const std::string text = scalar(node, "channel");
    if (isDecimalFrequency(text)) {
        const config::RfFrequencyText rf = config::normalizeRfFrequencyText(text);
        if (rf.mhzClamped)
            throw FileError{lineOf(node), "channel", "value out of range: " + text + " MHz is not in 10..862"};
        return text;
    }
    // Names are compared as Windows-1252 text with outer spaces removed, so the UTF-8 file text
    // and the table's names meet in one encoding.
    const std::string wanted = trimmed(common::utf8ToWindows1252(text));
    const auto& names = channels.names[static_cast<std::size_t>(module - 1)];
    // Table entries are compared from index 1 to kChannelCount, and index 0 is never used. The
    // first matching name gives its frequency from the same module's table.
    for (int n = 1; n <= settings::kChannelCount; ++n) {
        // An empty wanted name never matches, even against an empty table entry.
        if (trimmed(names[static_cast<std::size_t>(n)]) != wanted || wanted.empty()) continue;
        return config::formatRfFrequency(
            channels.frequencies[static_cast<std::size_t>(module - 1)][static_cast<std::size_t>(n)]);
    }
    throw FileError{lineOf(node), "channel",
                    "unknown channel name \"" + text + "\" in table " + std::to_string(module) + " of QAM_ch.ini"};
}

// Keys that become assignments as written. module, channel and its alias rf are handled before
// this list is consulted.
const std::vector<std::string> kModuleFields = {"constellation", "symbolrate",   "rolloff", "level",  "inserter",
                                                "remover",       "nco",          "pll",     "if",     "spectrum",
                                                "fec",           "interleaving", "deburst", "comment"};

HeadendModule parseModule(const YAML::Node& node, const settings::ChannelTable& channels) {
    if (!node.IsMap()) throw FileError{lineOf(node), "modules", "wrong type: each module is a map of settings"};
    HeadendModule m;
    m.line = lineOf(node);
    if (!node["module"]) throw FileError{m.line, "module", "missing: give the module number 1..4"};
    // module is read before the loop, so a channel name anywhere in the map is looked up in this
    // module's table.
    m.module = static_cast<int>(numberIn(node["module"], "module", 1, settings::kModuleCount));
    for (const auto& entry : node) {
        const std::string key = entry.first.IsScalar() ? entry.first.Scalar() : std::string();
        const YAML::Node& value = entry.second;
        if (key == "module") continue;
        if (key == "channel" || key == "rf") {
            m.assignments.push_back("rf=" + channelValue(value, m.module, channels));
            m.fields.insert(config::ProgrammedField::RfFrequency);
            continue;
        }
        if (std::find(kModuleFields.begin(), kModuleFields.end(), key) == kModuleFields.end())
            throw FileError{lineOf(entry.first), key,
                            "unknown key (module keys: module, channel, constellation, symbolrate, "
                            "rolloff, level, inserter, remover, nco, pll, if, spectrum, fec, "
                            "interleaving, deburst, comment)"};
        const std::string text = scalar(value, key);
        // These give a range message before checkModuleValue runs. The level's upper bound here is
        // the file's 255; the device type's own limit is checked against the device, as
        // kRfLevelFileMax's comment says.
        if (key == "level") numberIn(value, key, settings::kRfLevelMin, kRfLevelFileMax);
        if (key == "pll") numberIn(value, key, settings::kNcoMinHz, settings::kNcoMaxHz);
        if (auto error = checkModuleValue(key, text)) throw FileError{lineOf(value), key, *error};
        // The comment is kept as text for the caller and adds no ProgrammedField. Other keys add
        // one when programmedFieldByKey knows them, and every key, comment included, becomes an
        // assignment.
        if (key == "comment") m.comment = text;
        else if (const auto field = config::programmedFieldByKey(key)) m.fields.insert(*field);
        m.assignments.push_back(key + "=" + text);
    }
    return m;
}

HeadendDevice parseDevice(const YAML::Node& node, const settings::ChannelTable& channels) {
    if (!node.IsMap()) throw FileError{lineOf(node), "devices", "wrong type: each device is a map"};
    HeadendDevice d;
    d.line = lineOf(node);
    for (const auto& entry : node) {
        const std::string key = entry.first.IsScalar() ? entry.first.Scalar() : std::string();
        const YAML::Node& value = entry.second;
        if (key == "name") {
            d.name = scalar(value, key);
        } else if (key == "address") {
            d.address = scalar(value, key);
            in_addr parsed{};
            if (inet_pton(AF_INET, d.address.c_str(), &parsed) != 1)
                throw FileError{lineOf(value), key, "wrong type: \"" + d.address + "\" is not an IPv4 address"};
        } else if (key == "port") {
            // d.port stays unset when the key is absent.
            d.port = static_cast<std::uint16_t>(numberIn(value, key, 1, 65535));
        } else if (key == "input") {
            const std::string text = scalar(value, key);
            // "none" clears the input mask; otherwise 1..4 picks the matching entry of
            // link::kInputMasks.
            if (text == "none") d.inputMask = 0;
            else d.inputMask = link::kInputMasks[static_cast<std::size_t>(numberIn(value, key, 1, 4) - 1)];
        } else if (key == "modules") {
            if (!value.IsSequence()) throw FileError{lineOf(value), key, "wrong type: a list of modules is needed"};
            for (const auto& module : value) {
                HeadendModule m = parseModule(module, channels);
                // A module number may appear only once per device, and the error points at the
                // second occurrence.
                for (const HeadendModule& other : d.modules)
                    if (other.module == m.module)
                        throw FileError{m.line, "module", "module " + std::to_string(m.module) + " is named twice"};
                d.modules.push_back(std::move(m));
            }
        } else {
            throw FileError{lineOf(entry.first), key, "unknown key (device keys: name, address, port, input, modules)"};
        }
    }
    // Checked after the loop so that the order of keys in the map does not matter.
    if (d.name.empty()) throw FileError{d.line, "name", "missing: every device needs a name"};
    if (d.address.empty()) throw FileError{d.line, "address", "missing: every device needs an address"};
    return d;
}

} // namespace

std::optional<std::string> checkModuleValue(const std::string& key, const std::string& value) {
    // The editors' own rules decide what the value means; a clamp or substitution is a
    // value out of range in a file that says what the device should hold.
    MemoryEdit probe;
    probe.memory[settings::Field::IfFrequency] = settings::kDefaultIfFrequencyKHz;
    // typeRow -1 is passed because no device type is known here. A refusal by the rules is
    // returned as it stands.
    if (auto error = applyAssignments({key + "=" + value}, -1, probe)) return error;
    // pll notes are ignored, because the applier notes every reached frequency that differs from
    // the request.
    if (key == "pll") {
        // The PLL editor stores the frequency the synthesizer reaches: only its request range is a limit.
        const auto hz = wholeNumber(value);
        if (!hz || *hz < settings::kNcoMinHz || *hz > settings::kNcoMaxHz)
            return "value out of range: pll takes 950000..7100000";
        return std::nullopt;
    }
    // Any other note means the stored value would differ from the file's text, such as a clamped
    // symbol rate, and that is refused.
    if (!probe.notes.empty()) return "value out of range: " + probe.notes.front();
    return std::nullopt;
}

HeadendParse parseHeadend(const std::string& yamlText, const std::string& fileName,
                          const settings::ChannelTable& channels) {
    HeadendParse out;
    try {
        const YAML::Node root = YAML::Load(yamlText);
        // The root holds one key only, devices, and its value must be a list.
        if (!root.IsMap()) throw FileError{lineOf(root), "devices", "the file must be a map with the key devices"};
        Headend headend;
        for (const auto& entry : root) {
            const std::string key = entry.first.IsScalar() ? entry.first.Scalar() : std::string();
            if (key != "devices")
                throw FileError{lineOf(entry.first), key, "unknown key (the file holds devices only)"};
            if (!entry.second.IsSequence())
                throw FileError{lineOf(entry.second), key, "wrong type: a list of devices is needed"};
            for (const auto& device : entry.second) {
                HeadendDevice d = parseDevice(device, channels);
                // Device names must be unique within the file, and the error points at the second
                // device.
                for (const HeadendDevice& other : headend.devices)
                    if (other.name == d.name)
                        throw FileError{d.line, "name", "device \"" + d.name + "\" is named twice"};
                headend.devices.push_back(std::move(d));
            }
        }
        if (headend.devices.empty()) throw FileError{1, "devices", "missing: the file names no device"};
        out.headend = std::move(headend);
    } catch (const FileError& e) {
        // Only the first error is reported, and out.headend is not assigned on any error path.
        out.error = fileName + ":" + std::to_string(e.line) + ": key '" + e.key + "': " + e.message;
    } catch (const YAML::Exception& e) {
        // The YAML mark line is 0-based, hence the +1.
        out.error = fileName + ":" + std::to_string(e.mark.line + 1) + ": " + e.msg;
    }
    return out;
}

} // namespace tervane::cli
