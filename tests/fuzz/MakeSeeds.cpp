// Writes the seed corpora of the fuzz targets from the project's own writers (store file,
// channel plan, simulated device answers, request builders, stream datagrams, export-headend
// against a simulated device on 127.0.0.1) and the formats' documented vectors. Run once by
// hand: fuzz_make_seeds tests/fuzz/corpus
#include "calibration/ChannelPlan.h"
#include "cli/HeadendExport.h"
#include "link/Datagrams.h"
#include "settings/ChannelTable.h"
#include "settings/StoreFile.h"
#include "sim/DeviceModel.h"
#include "sim/SimRequest.h"
#include "sim/SimulatedDevice.h"
#include "sim/StreamSender.h"
#include "sim/TsSource.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace tervane;
using Bytes = std::vector<std::uint8_t>;

namespace {

// This is the corpus root. main sets it before the first seed call, and every folder path is built
// from it.
std::filesystem::path g_root;

// Each target gets its own folder, created on demand, and each seed is written byte for byte in
// binary mode.
void seed(const std::string& target, const std::string& name, const Bytes& bytes) {
    const auto folder = g_root / target;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void seedText(const std::string& target, const std::string& name, const std::string& text) {
    seed(target, name, Bytes(text.begin(), text.end()));
}

// The store gets a non-default value, a comment with a non-ASCII byte, a memory selection and item
// settings, so that the encoded file exercises more than defaults.
Bytes storeSeed() {
    settings::StoreFile s;
    s.userFrequency.table.setValue(1, settings::Field::RfFrequency, 5, 474 * 65536 + 1250);
    s.userFrequency.comments.setComment(3, 7, "Kan\xE4le");
    s.userFrequency.selectedMemory = {1, 2, 3, 99};
    s.items = {101, true, true, 1, 3, 12};
    s.savedDateTime = 45000.5;
    return encodeStoreFile(s);
}

// The source is filled once per datagram. Each datagram gets an increasing second argument (1000,
// 51000, 101000, …) and its index as a byte, which wraps after 256.
Bytes streamSample(int packetSize, std::size_t datagrams, sim::StreamOptions options = {}) {
    options.packetSize = packetSize;
    options.tsId = 0x1234;
    sim::TsSource source = sim::TsSource::generated(options);
    Bytes out;
    std::array<std::uint8_t, sim::kStreamPayloadSize> payload{};
    for (std::size_t d = 0; d < datagrams; ++d) {
        source.fill(payload);
        const sim::StreamDatagram datagram = sim::buildStreamDatagram(
            payload, 1000 + static_cast<std::uint32_t>(d) * 50000, static_cast<std::uint8_t>(d));
        out.insert(out.end(), datagram.begin(), datagram.end());
    }
    return out;
}

// The PSI packets of a generated stream in the section fuzzer's form: flags (bit 0 payload
// unit start), payload length, payload.
Bytes psiPackets(const Bytes& datagrams) {
    // This keeps the first 1428 bytes of each 1460-byte datagram. A trailing partial datagram is
    // dropped.
    Bytes stream;
    for (std::size_t at = 0; at + 1460 <= datagrams.size(); at += 1460)
        stream.insert(stream.end(), datagrams.begin() + static_cast<std::ptrdiff_t>(at),
                      datagrams.begin() + static_cast<std::ptrdiff_t>(at + 1428));
    Bytes out;
    for (std::size_t at = 0; at + 188 <= stream.size(); at += 188) {
        const std::uint8_t* p = stream.data() + at;
        const int pid = ((p[1] & 0x1F) << 8) | p[2];
        // 0x47 is the MPEG-TS sync byte, and the PID is the low 13 bits of bytes 1 and 2. Only
        // PAT, PMT and SDT packets are kept.
        if (p[0] != 0x47 || (pid != sim::kPatPid && pid != sim::kPmtPid && pid != sim::kSdtPid)) continue;
        std::size_t payload = 4;
        // When the adaptation field flag (0x20) is set, the payload starts after its length byte
        // plus that length. For example, a length of 7 starts the payload at 4 + 1 + 7 = 12, which
        // leaves 176 bytes. Packets without a payload flag (0x10), or whose adaptation field fills
        // the packet, are skipped.
        if (p[3] & 0x20) payload += 1 + p[4];
        if (!(p[3] & 0x10) || payload >= 188) continue;
        // Bit 0x40 of byte 1 is the payload unit start indicator, and it becomes bit 0 of the
        // flags byte.
        out.push_back((p[1] & 0x40) ? 1 : 0);
        out.push_back(static_cast<std::uint8_t>(188 - payload));
        out.insert(out.end(), p + payload, p + 188);
    }
    return out;
}

// export-headend's file for one simulated device of the type; empty when it did not answer.
std::string exportedHeadend(std::uint16_t typeCode) {
    sim::SimOptions options;
    // The device is asked for port 0, and the port it reports after start() is the one exported.
    options.port = 0;
    options.typeCode = typeCode;
    sim::SimulatedDevice device(options);
    if (!device.start()) return {};
    cli::HeadendDevice d;
    d.name = "rack" + std::to_string(typeCode);
    d.address = "127.0.0.1";
    d.port = device.port();
    const cli::ExportResult result = cli::exportHeadend({d}, cli::WorkOptions{});
    // Any export failure yields an empty string, and main then writes no seed for that type.
    return result.failures.empty() ? result.yaml : std::string();
}

} // namespace

int main(int argc, char** argv) {
    g_root = argc > 1 ? argv[1] : "tests/fuzz/corpus";

    const Bytes store = storeSeed();
    seed("fuzz_store_file", "saved", store);
    // The store is cut short so that the parser sees a file that ends early.
    seed("fuzz_store_file", "short", Bytes(store.begin(), store.begin() + 122441));
    seed("fuzz_store_file", "empty-sets", encodeStoreFile(settings::StoreFile{}));

    std::string plan;
    // Applied to empty text, the plan generator writes a whole channel file from nothing, and that
    // file is seeded as "generated".
    calibration::applyChannelPlan("", settings::channelSectionName(1), plan);
    // The hand-written file adds CRLF endings, comment lines, a quoted name, a name with a
    // non-ASCII byte and a line without "=", so both channel targets start from cases the
    // generator never writes.
    const std::string handWritten = "; headend north\r\n[Communication]\r\nportCOM=40001\r\nportTS=40002\r\n"
                                    "[Channel Table_2 (kHz)]\r\nCh1_name=\"  S21\"\r\nCh1_freq=306250\r\n"
                                    "Ch2_name=Kan\xE4l\r\n; comment\r\nodd line\r\n";
    for (const char* target : {"fuzz_channel_table", "fuzz_channel_plan"}) {
        seedText(target, "generated", plan);
        seedText(target, "hand-written", handWritten);
    }

    sim::SimOptions options;
    options.typeCode = 324;
    options.serial = 4711;
    sim::DeviceModel model(options);
    seed("fuzz_status_reply", "quad", model.statusReply());
    seed("fuzz_status_reply", "bare-head", Bytes{'Q', 'V', '-', 'N', 'e', 't'});
    // The same readback answer is seeded twice behind different leading bytes.
    seed("fuzz_readback", "module1", [&] {
        Bytes b{0};
        const Bytes a = model.readbackAnswer();
        b.insert(b.end(), a.begin(), a.end());
        return b;
    }());
    seed("fuzz_readback", "module3-dbm", [&] {
        Bytes b{2 | 4};
        const Bytes a = model.readbackAnswer();
        b.insert(b.end(), a.begin(), a.end());
        return b;
    }());

    const Bytes image(link::kImageSize, 0);
    const Bytes loadData = link::buildLoadDataDatagram(1, image);
    // Each answer comes from the model handling the built request. A seed is written only when the
    // model produced an answer.
    const sim::DeviceOutcome acknowledged = model.handle(sim::classifyRequest(loadData), loadData);
    if (acknowledged.answer) seed("fuzz_acknowledgement", "load-data", *acknowledged.answer);
    const Bytes startSampling = link::buildStartSamplingDatagram(56789);
    const sim::DeviceOutcome samplingAnswer = model.handle(sim::classifyRequest(startSampling), startSampling);
    if (samplingAnswer.answer) seed("fuzz_acknowledgement", "send-ts", *samplingAnswer.answer);

    int n = 0;
    // The counter names the seeds request0 to request9 in the order of this list.
    for (const Bytes& request :
         {link::buildQueryDatagram(), link::buildResetDatagram(), link::buildInputSelectorStep1Datagram(2),
          link::buildInputSelectorStep2Datagram(2), link::buildStoreOutputSelectorDatagram(),
          link::buildTsOffDatagram(), link::buildReadDataDatagram(), loadData, startSampling,
          link::buildStopSamplingDatagram()})
        seed("fuzz_sim_request", "request" + std::to_string(n++), request);

    seed("fuzz_ts_sample", "188", streamSample(188, 40));
    seed("fuzz_ts_sample", "204", streamSample(204, 40));
    Bytes dropped = streamSample(188, 40);
    // Bytes 5 × 1460 to 6 × 1460 are erased, removing the sixth datagram from the middle of the
    // sample.
    dropped.erase(dropped.begin() + 5 * 1460, dropped.begin() + 6 * 1460);
    seed("fuzz_ts_sample", "dropped", dropped);

    sim::StreamOptions faults;
    faults.continuityErrorEvery = 3;
    faults.badCrc = true;
    faults.pcrJitterUs = 500;
    seed("fuzz_ts_details", "188", streamSample(188, 40));
    seed("fuzz_ts_details", "204", streamSample(204, 40));
    seed("fuzz_ts_details", "faults", streamSample(188, 40, faults));
    // The options are reset before new faults are set, so the earlier faults do not carry over
    // into the next sample.
    faults = {};
    faults.withoutPat = true;
    faults.countersNearWrap = true;
    seed("fuzz_ts_details", "without-pat", streamSample(188, 30, faults));

    seed("fuzz_psi_sections", "generated", psiPackets(streamSample(188, 120)));
    faults = {};
    faults.badCrc = true;
    seed("fuzz_psi_sections", "bad-crc", psiPackets(streamSample(188, 120, faults)));

    seedText("fuzz_dvb_text", "default-table", sim::kServiceName);
    // The literal is split so that the hex escape ends there. Written as one literal, the escape
    // would also take the hex digit "a" that follows.
    seedText("fuzz_dvb_text", "emphasis",
             "\x86News\x87\x8A"
             "and more");
    seedText("fuzz_dvb_text", "diacritic",
             "M\xC8unchen \xC2"
             "e");
    seedText("fuzz_dvb_text", "utf8", "\x15Kan\xC3\xA4le \xE2\x82\xAC");
    seed("fuzz_dvb_text", "ucs2", Bytes{0x11, 0x00, 'A', 0x00, 0xC4, 0x04, 0x10, 0xE0, 0x8A, 0x20, 0xAC});
    seed("fuzz_dvb_text", "8859-5", Bytes{0x01, 0xB1, 0xB2, 0xB3, ' ', 'T', 'V'});
    seed("fuzz_dvb_text", "8859-coded", Bytes{0x10, 0x00, 0x02, 0xA3, 0xB3, 'x'});

    for (const std::uint16_t type : {std::uint16_t{315}, std::uint16_t{324}})
        if (const std::string yaml = exportedHeadend(type); !yaml.empty())
            seedText("fuzz_headend_file", "exported-" + std::to_string(type), yaml);
    seedText("fuzz_headend_file", "hand-written",
             "devices:\n  - name: rack1\n    address: 127.0.0.2\n    port: 56788\n    input: none\n    modules:\n"
             "      - module: 1\n        channel: S21\n        constellation: 256QAM\n        symbolrate: auto\n"
             "        rolloff: 1\n        level: 60\n        inserter: on\n        remover: on\n        nco: 6900000\n"
             "        comment: \"News \xC3\xA4\"\n      - module: 2\n        channel: 474.25\n        pll: 5175000\n"
             "        if: 36150\n        spectrum: inverted\n        fec: dvb\n        interleaving: 5\n        "
             "deburst: 11\n"
             "  - name: rack2\n    address: 127.0.0.3\n    input: 2\n    modules: []\n");

    // The exporter fuzzer reads an even first byte (here 0) as a device option and an odd one as a
    // listen address. The escape before "127" is split off so that its digits are not read as part
    // of it.
    seedText("fuzz_exporter_config", "device-range", std::string(1, '\0') + "rack1=127.0.0.2:56788/1-4");
    seedText("fuzz_exporter_config", "device-list", std::string(1, '\0') + "a.b-c_1=127.0.0.3/3,1,2-2");
    seedText("fuzz_exporter_config", "device-bare", std::string(1, '\0') + "x=127.0.0.4");
    seedText("fuzz_exporter_config", "listen",
             "\x01"
             "127.0.0.1:9464");
    seedText("fuzz_exporter_config", "listen-any-port",
             "\x01"
             "127.0.0.1:0");

    // The fuzzer reads the type row as the first byte modulo 16, minus 1. Here 0x05 gives row 4,
    // and 0x0c on the next seed gives row 11 (code 322).
    seedText("fuzz_field_assignment", "every-field",
             std::string("\x05") +
                 "rf=474.250\nconstellation=64qam\nspectrum=inverted\nsymbolrate=auto\nif=36150\n"
                 "rolloff=1\nfec=dvb\ninterleaving=5\ndeburst=11\nnco=5000000\nlevel=130\npll=5175000\n"
                 "inserter=on\nremover=off\ncomment=Kan\xE4le");
    seedText("fuzz_field_assignment", "clamped", std::string("\x0c") + "symbolrate=99999\xff\nlevel=300\nif=1\nrf=999");
    return 0;
}
