#pragma once
// Everything the command line said, as plain values. main.cpp fills it; the commands read it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tervane::cli {

struct GlobalOptions {
    std::optional<std::string> address;  // dotted IPv4; absent: composed from QAMdata.dta
    std::optional<std::uint16_t> port;   // controller port; absent: portCOM
    std::optional<std::uint16_t> tsPort; // stream port; absent: portTS
    std::uint16_t localPort = 56789;     // where the answers arrive
    std::string workdir = ".";
    std::optional<int> module; // 1..4; absent: the saved current module
    bool json = false;
    bool trace = false;
};

struct CommandArguments {
    std::string command;
    std::string input;          // input: "1".."4" or "none"
    std::optional<int> memory;  // --memory
    std::optional<int> typeRow; // --type
    std::string mode = "read";  // image --mode read|program|store
    bool rfOff = false;
    std::optional<std::string> pcr; // "on" | "off"
    bool pcrVariant = false;
    std::optional<std::string> outFile;    // image --out
    bool store = false;                    // program --store
    bool verify = false;                   // program --verify
    std::optional<std::string> saveFile;   // sample --save
    std::string file;                      // analyze FILE
    bool details = false;                  // sample/analyze --details
    std::optional<std::string> saveTsFile; // sample/analyze --save-ts
    std::optional<std::string> sampleFile; // estimate --sample
    std::optional<int> table;              // channel-table --table
    bool resetMemories = false;
    std::vector<std::string> assignments; // set FIELD=VALUE...
    double interval = 2.0;                // watch, exporter --interval (seconds)
    std::optional<int> count;             // watch --count
    bool untilAlarm = false;              // watch --until-alarm
    bool allModules = false;              // watch --all-modules
    std::optional<double> maxTemperature; // watch --max-temp
    std::optional<double> minLevel;       // watch --min-level
    std::string listen;                   // exporter --listen ADDRESS:PORT
    std::vector<std::string> devices;     // exporter, export-headend --device NAME=ADDRESS[:PORT]...
    std::optional<std::int64_t> rate;     // plan --rate, TS bit/s
    int packetSize = 188;                 // plan --packet-size
    double headroom = 10.0;               // plan --headroom, percent
    bool apply = false;                   // plan --apply
    int row = 1;                          // plan --row, 1 = the best
    bool dryRun = false;                  // apply --dry-run
    std::optional<std::string> prefix;    // discover --prefix; absent: the window's prefix
    int from = 1;                         // discover --from
    int to = 254;                         // discover --to
};

} // namespace tervane::cli
