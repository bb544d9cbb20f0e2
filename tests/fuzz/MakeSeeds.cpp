// Writes the seed corpora of the fuzz targets from the project's own writers (store file,
// channel plan, simulated device answers, request builders, stream datagrams) and the
// formats' documented vectors. Run once by hand: fuzz_make_seeds tests/fuzz/corpus
#include "calibration/ChannelPlan.h"
#include "link/Datagrams.h"
#include "settings/ChannelTable.h"
#include "settings/StoreFile.h"
#include "sim/DeviceModel.h"
#include "sim/SimRequest.h"
#include "sim/StreamSender.h"
#include "sim/TsSource.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace tervane;
using Bytes = std::vector<std::uint8_t>;

namespace {

std::filesystem::path g_root;

void seed(const std::string& target, const std::string& name, const Bytes& bytes) {
    const auto folder = g_root / target;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                         static_cast<std::streamsize>(bytes.size()));
}

void seedText(const std::string& target, const std::string& name, const std::string& text) {
    seed(target, name, Bytes(text.begin(), text.end()));
}

Bytes storeSeed() {
    settings::StoreFile s;
    s.userFrequency.table.setValue(1, settings::Field::RfFrequency, 5, 474 * 65536 + 1250);
    s.userFrequency.comments.setComment(3, 7, "Kan\xE4le");
    s.userFrequency.selectedMemory = {1, 2, 3, 99};
    s.items = {101, true, true, 1, 3, 12};
    s.savedDateTime = 45000.5;
    return encodeStoreFile(s);
}

Bytes streamSample(int packetSize, std::size_t datagrams) {
    sim::StreamOptions options;
    options.packetSize = packetSize;
    options.tsId = 0x1234;
    sim::TsSource source = sim::TsSource::generated(options);
    Bytes out;
    std::array<std::uint8_t, sim::kStreamPayloadSize> payload{};
    for (std::size_t d = 0; d < datagrams; ++d) {
        source.fill(payload);
        const sim::StreamDatagram datagram =
            sim::buildStreamDatagram(payload, 1000 + static_cast<std::uint32_t>(d) * 50000, static_cast<std::uint8_t>(d));
        out.insert(out.end(), datagram.begin(), datagram.end());
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    g_root = argc > 1 ? argv[1] : "tests/fuzz/corpus";

    const Bytes store = storeSeed();
    seed("fuzz_store_file", "saved", store);
    seed("fuzz_store_file", "short", Bytes(store.begin(), store.begin() + 122441));
    seed("fuzz_store_file", "empty-sets", encodeStoreFile(settings::StoreFile{}));

    std::string plan;
    calibration::applyChannelPlan("", settings::channelSectionName(1), plan);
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
    seed("fuzz_readback", "module1", [&] { Bytes b{0}; const Bytes a = model.readbackAnswer(); b.insert(b.end(), a.begin(), a.end()); return b; }());
    seed("fuzz_readback", "module3-dbm", [&] { Bytes b{2 | 4}; const Bytes a = model.readbackAnswer(); b.insert(b.end(), a.begin(), a.end()); return b; }());

    const Bytes image(link::kImageSize, 0);
    const Bytes loadData = link::buildLoadDataDatagram(1, image);
    const sim::DeviceOutcome acknowledged = model.handle(sim::classifyRequest(loadData), loadData);
    if (acknowledged.answer) seed("fuzz_acknowledgement", "load-data", *acknowledged.answer);
    const Bytes startSampling = link::buildStartSamplingDatagram(56789);
    const sim::DeviceOutcome samplingAnswer = model.handle(sim::classifyRequest(startSampling), startSampling);
    if (samplingAnswer.answer) seed("fuzz_acknowledgement", "send-ts", *samplingAnswer.answer);

    int n = 0;
    for (const Bytes& request :
         {link::buildQueryDatagram(), link::buildResetDatagram(), link::buildInputSelectorStep1Datagram(2),
          link::buildInputSelectorStep2Datagram(2), link::buildStoreOutputSelectorDatagram(), link::buildTsOffDatagram(),
          link::buildReadDataDatagram(), loadData, startSampling, link::buildStopSamplingDatagram()})
        seed("fuzz_sim_request", "request" + std::to_string(n++), request);

    seed("fuzz_ts_sample", "188", streamSample(188, 40));
    seed("fuzz_ts_sample", "204", streamSample(204, 40));
    Bytes dropped = streamSample(188, 40);
    dropped.erase(dropped.begin() + 5 * 1460, dropped.begin() + 6 * 1460);
    seed("fuzz_ts_sample", "dropped", dropped);

    seedText("fuzz_field_assignment", "every-field",
             std::string("\x05") + "rf=474.250\nconstellation=64qam\nspectrum=inverted\nsymbolrate=auto\nif=36150\n"
                                   "rolloff=1\nfec=dvb\ninterleaving=5\ndeburst=11\nnco=5000000\nlevel=130\npll=5175000\n"
                                   "inserter=on\nremover=off\ncomment=Kan\xE4le");
    seedText("fuzz_field_assignment", "clamped", std::string("\x0c") + "symbolrate=99999\xff\nlevel=300\nif=1\nrf=999");
    return 0;
}
