#pragma once
// A whole headend in one YAML file: devices with their controller addresses, and for each
// module the settings it should hold, under the field names of tervanectl set.
//
//   devices:
//     - name: rack1
//       address: 10.201.36.101
//       port: 56788            # optional; default portCOM
//       input: 1               # optional: 1..4 or none
//       modules:
//         - module: 1
//           channel: 474.25    # MHz, or a channel name of QAM_ch.ini (table = module)
//           constellation: 256QAM
//           symbolrate: 6900   # kS/s, or auto
//           rolloff: 1
//           level: 60
//           inserter: on
//           remover: on
//           nco: 6900000       # or pll: on the clock-synthesizer models
//           comment: News
//
// if, spectrum, fec, interleaving and deburst are taken as well. Every value is checked
// when the file is read: a value the editors would clamp or substitute is out of range.

#include "config/ProgramVerification.h"
#include "settings/ChannelTable.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tervane::cli {

struct HeadendModule {
    int module = 1;
    int line = 0;                             // 1-based line of the module's entry
    std::vector<std::string> assignments;     // FIELD=VALUE, as set takes them
    std::set<config::ProgrammedField> fields; // the programmed fields the file names
    std::optional<std::string> comment;       // UTF-8, when named
};

struct HeadendDevice {
    std::string name;
    std::string address;
    std::optional<std::uint16_t> port;
    std::optional<std::uint8_t> inputMask; // 0 (none), 1, 2, 4 or 8
    int line = 0;
    std::vector<HeadendModule> modules;
};

struct Headend {
    std::vector<HeadendDevice> devices;
};

struct HeadendParse {
    std::optional<Headend> headend;
    std::string error; // "FILE:LINE: key 'x': what is wrong"
};

// Checks one module field as the file reader does: the reason when the editors would refuse,
// clamp or substitute the value (pll: only its request range counts).
std::optional<std::string> checkModuleValue(const std::string& key, const std::string& value);

// Reads the text; fileName only names the file in messages. channels resolves channel names.
HeadendParse parseHeadend(const std::string& yamlText, const std::string& fileName,
                          const settings::ChannelTable& channels);

} // namespace tervane::cli
