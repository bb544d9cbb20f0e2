/*
 * Turns the program's arguments into SimOptions in one pass, left to right: flags set a field,
 * value options consume the next argument, and the first refused argument ends parsing with its
 * reason in error. Numbers go through parseInteger, which accepts only a whole decimal string
 * within an inclusive range. The help text lists each option with defaults written out by hand
 * that match the SimOptions initialisers.
 */
#include "sim/SimCommandLine.h"

#include "sim/UdpSocket.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace tervane::sim {

namespace {

// Upper bound for --delay and --reset-silence, one minute.
constexpr int kMaxDelayMs = 60'000;
// Upper bound for --max-stream, one hour.
constexpr int kMaxStreamMs = 3'600'000;

std::optional<long long> parseInteger(const std::string& text, long long min, long long max) {
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars must consume the whole text, so '12a', ' 12' and '+12' are refused, as is an
    // empty string; '-5' parses but fails a minimum of 0.
    if (ec != std::errc() || ptr != end || text.empty() || value < min || value > max) return std::nullopt;
    return value;
}

// "2.5" -> major 2, minor 5; each part 0..255.
bool parseVersion(const std::string& text, SimOptions& options) {
    // Splits at the first dot, so '2.5.1' fails because '5.1' is not an integer, and '2.' fails on
    // an empty minor part.
    const auto dot = text.find('.');
    if (dot == std::string::npos) return false;
    const auto major = parseInteger(text.substr(0, dot), 0, 255);
    const auto minor = parseInteger(text.substr(dot + 1), 0, 255);
    if (!major || !minor) return false;
    options.versionMajor = static_cast<std::uint8_t>(*major);
    options.versionMinor = static_cast<std::uint8_t>(*minor);
    return true;
}

} // namespace

// When an option repeats, the later value overwrites the earlier one, except --ignore-program,
// whose fields accumulate.
SimCommandLine parseSimCommandLine(const std::vector<std::string>& args) {
    SimCommandLine out;
    SimOptions& o = out.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The following argument is read ahead for every option but consumed only by those that
        // take a value.
        const bool hasValue = i + 1 < args.size();
        const std::string value = hasValue ? args[i + 1] : std::string();
        // Parses the next argument within min..max and consumes it whenever it exists, even when
        // it is refused; a missing value sets an error instead.
        auto integer = [&](long long min, long long max) -> std::optional<long long> {
            if (!hasValue) {
                out.error = a + " needs a value";
                return std::nullopt;
            }
            ++i;
            auto v = parseInteger(value, min, max);
            if (!v)
                out.error =
                    a + ": '" + value + "' is not a number in " + std::to_string(min) + ".." + std::to_string(max);
            return v;
        };
        // --help only sets the flag; the remaining arguments are still parsed and can still be
        // refused.
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--silent") {
            o.misbehaviour.silent = true;
        } else if (a == "--wrong-head") {
            o.misbehaviour.wrongHead = true;
        } else if (a == "--wrong-size") {
            o.misbehaviour.wrongSize = true;
        } else if (a == "--ignore-program") {
            if (!hasValue) out.error = "--ignore-program needs FIELD[,FIELD...]";
            // The loop runs while from <= size so the field after the last comma is read: 'rf,fec'
            // yields 'rf' from 0 to the comma at 2, then 'fec' from 3, where find returns npos and
            // min clamps it to the end. A trailing comma or an empty value gives an empty key,
            // refused as unknown.
            for (std::size_t from = 0; hasValue && out.error.empty() && from <= value.size();) {
                const std::size_t comma = std::min(value.find(',', from), value.size());
                const std::string key = value.substr(from, comma - from);
                if (const auto field = config::programmedFieldByKey(key))
                    o.misbehaviour.ignoredProgramFields.push_back(*field);
                else
                    out.error = "--ignore-program: unknown field '" + key +
                                "' (rf, constellation, rolloff, symbolrate, if, "
                                "spectrum, fec, interleaving, deburst, inserter, remover, nco, pll, level)";
                from = comma + 1;
            }
            // The list argument is consumed here, not by the integer helper.
            ++i;
        } else if (a == "--duplicate") {
            o.misbehaviour.duplicate = true;
        } else if (a == "--counters-near-wrap") {
            o.stream.countersNearWrap = true;
        } else if (a == "--drift") {
            o.drift.enabled = true;
        } else if (a == "--drift-seed") {
            // A seed alone enables drift, whichever order --drift-seed and --drift appear in.
            if (auto v = integer(0, 4'294'967'295LL)) {
                o.drift.enabled = true;
                o.drift.seed = static_cast<std::uint64_t>(*v);
            }
        } else if (a == "--pcr") {
            o.pcrVariant = true;
        } else if (a == "--port") {
            if (auto v = integer(0, 65535)) o.port = static_cast<std::uint16_t>(*v);
        } else if (a == "--bind") {
            const auto address = hasValue ? parseIpv4Address(value) : std::nullopt;
            if (!address || !isLoopbackAddress(*address))
                out.error = "--bind needs an address in 127.0.0.0/8, e.g. 127.0.0.2";
            else o.bindAddress = *address;
            ++i;
        } else if (a == "--type") {
            if (auto v = integer(0, 65535)) o.typeCode = static_cast<std::uint16_t>(*v);
        } else if (a == "--serial") {
            if (auto v = integer(0, 65535)) o.serial = static_cast<std::uint16_t>(*v);
        } else if (a == "--version") {
            // parseVersion stores neither part unless both parse.
            if (!hasValue || !parseVersion(value, o)) out.error = "--version needs MAJOR.MINOR, each 0..255";
            ++i;
        } else if (a == "--delay") {
            if (auto v = integer(0, kMaxDelayMs)) o.misbehaviour.delayMs = static_cast<int>(*v);
        } else if (a == "--reset-silence") {
            if (auto v = integer(0, kMaxDelayMs)) o.resetSilenceMs = static_cast<int>(*v);
        } else if (a == "--ts-file") {
            if (!hasValue) out.error = "--ts-file needs a file name";
            o.stream.tsFile = value;
            ++i;
        } else if (a == "--ts-rate") {
            // The lowest rate, 8 * 1428 bit/s, is one full 1428-byte stream payload per second.
            if (auto v = integer(8 * 1428, 1'000'000'000)) o.stream.bitRate = *v;
        } else if (a == "--ts-id") {
            if (auto v = integer(0, 65535)) o.stream.tsId = static_cast<std::uint16_t>(*v);
        } else if (a == "--null-share") {
            if (auto v = integer(0, 100)) o.stream.nullSharePercent = static_cast<int>(*v);
        } else if (a == "--packet-size") {
            // The range admits 188..204 so that the message below names the two sizes; values in
            // between are refused there.
            if (auto v = integer(188, 204)) {
                if (*v != 188 && *v != 204) out.error = "--packet-size takes 188 or 204";
                o.stream.packetSize = static_cast<int>(*v);
            }
        } else if (a == "--cc-errors") {
            if (auto v = integer(0, 1'000'000)) o.stream.continuityErrorEvery = static_cast<int>(*v);
        } else if (a == "--no-pat") {
            o.stream.withoutPat = true;
        } else if (a == "--bad-crc") {
            o.stream.badCrc = true;
        } else if (a == "--pcr-jitter") {
            if (auto v = integer(0, 1'000'000)) o.stream.pcrJitterUs = static_cast<int>(*v);
        } else if (a == "--drop-every") {
            if (auto v = integer(0, 1'000'000)) o.stream.dropEvery = static_cast<int>(*v);
        } else if (a == "--max-stream") {
            if (auto v = integer(0, kMaxStreamMs)) o.stream.maxDurationMs = static_cast<int>(*v);
        } else {
            // Anything not matched is an unknown option, including a value given to a flag that
            // takes none.
            out.error = "unknown option " + a;
        }
        // Parsing stops at the first error, so later arguments are neither checked nor applied.
        if (!out.error.empty()) return out;
    }
    return out;
}

// The defaults quoted here are plain text, so changing a default in SimOptions needs the matching
// line here changed too.
std::string simUsage() {
    return "Usage: qvnet-sim [options]\n"
           "A simulated QV-Net controller with its QAM modulator, on loopback only.\n"
           "\n"
           "Device:\n"
           "  --bind ADDRESS        address to listen on, inside 127.0.0.0/8 (default 127.0.0.1)\n"
           "  --port N              control port to bind (default 56788, 0 = any free)\n"
           "  --type CODE           device type code, e.g. 315 single or 324 quad (default 315)\n"
           "  --serial N            serial number 0..65535 (default 1001)\n"
           "  --version MAJOR.MINOR controller version (default 2.5)\n"
           "  --pcr                 PCR-corrector variant (types 321 and 324)\n"
           "  --reset-silence MS    no answers for this long after a reset (default 3000)\n"
           "  --drift               temperature and RF level wander, the QAM lock drops now and then\n"
           "  --drift-seed N        seed of the drift, 0..4294967295 (default 1; implies --drift)\n"
           "Misbehaviour:\n"
           "  --silent              never answer\n"
           "  --wrong-head          answers begin with \"QX-Net\"\n"
           "  --wrong-size          answers carry one byte too many\n"
           "  --delay MS            answer MS milliseconds late\n"
           "  --duplicate           send every answer twice\n"
           "  --ignore-program F,.. acknowledge Load Data but keep these fields (rf, constellation,\n"
           "                        rolloff, symbolrate, if, spectrum, fec, interleaving, deburst,\n"
           "                        inserter, remover, nco, pll, level)\n"
           "Stream (on \"Send TS to Me\", always to 127.0.0.1):\n"
           "  --ts-file FILE        play FILE in a loop instead of a generated stream\n"
           "  --ts-rate BITS        TS bit rate in bit/s (default: what module 1's programmed\n"
           "                        constellation and symbol rate carry in 188-byte packets)\n"
           "  --ts-id N             TS identifier of the generated PAT (default 1)\n"
           "  --null-share PERCENT  share of null packets (default 10)\n"
           "  --packet-size 188|204 generated packet size (default 188)\n"
           "  --drop-every N        count but do not send every Nth datagram\n"
           "Faults of the generated stream:\n"
           "  --cc-errors N         every Nth video packet skips a continuity-counter value\n"
           "  --no-pat              send no PAT\n"
           "  --bad-crc             every SDT section carries a wrong CRC-32\n"
           "  --pcr-jitter US       each PCR off by up to US microseconds\n"
           "  --counters-near-wrap  start sequence counter and time stamp just before they wrap\n"
           "  --max-stream MS       longest stream without a stop command (default 10000)\n"
           "  --help                this text\n";
}

} // namespace tervane::sim
