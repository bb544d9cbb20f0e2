/*
 * Reads the configuration image of each listed device in parallel, then writes the devices in list
 * order as a YAML headend file. For each device that answered, the first module's calibrated type
 * decides whether one module or all of them are looked at. Each present module's block is decoded
 * by DecodeReadback into the settings of its memory 0. Values are written in the form the headend
 * file reader takes; a value that reader would refuse is left out, some with a YAML comment, so
 * the written file reads back. Devices that did not answer go to the failure list instead of the
 * file.
 */
#include "cli/HeadendExport.h"

#include "common/Windows1252.h"
#include "config/ConfigurationImage.h"
#include "config/ImageLayout.h"
#include "config/ProgramVerification.h"
#include "config/Readback.h"
#include "device/DeviceCatalogue.h"
#include "settings/EditorRules.h"

#include <yaml-cpp/yaml.h>

#include <arpa/inet.h>
#include <charconv>
#include <sstream>

namespace tervane::cli {

namespace {

using settings::Field;

// The bytes of the answer before the first module block; the module blocks follow one after
// another.
constexpr std::size_t kAnswerHeadSize = 32;
constexpr std::array<const char*, 3> kFecNames = {"dvb", "davic", "nofec"};
constexpr int kInterleavingItems = 12;

// A field the file reader would refuse (a device value outside what the editors take) is
// left out, with a comment, so that the file still reads and the field is not compared.
template <typename T>
void emitField(YAML::Emitter& e, const std::string& key, const T& value) {
    std::ostringstream text;
    text << value;
    // checkModuleValue returns a reason when the file reader would refuse this text, and the field
    // then becomes a comment.
    if (checkModuleValue(key, text.str())) {
        e << YAML::Comment(key + ": " + text.str() + " is outside what the editors take, not written");
        return;
    }
    e << YAML::Key << key << YAML::Value << value;
}

void emitModule(YAML::Emitter& e, const std::vector<std::uint8_t>& answer, int module) {
    // Module 3, for instance, starts 32 + 2 × kModuleBlockSize bytes into the answer.
    const std::size_t start = kAnswerHeadSize + static_cast<std::size_t>(module - 1) * config::kModuleBlockSize;
    const std::span<const std::uint8_t> block(answer.data() + start, config::kModuleBlockSize);
    // The type byte is capped at kLastRow before it selects the level decoding and the NCO/PLL
    // choice.
    const int type = std::min<int>(block[config::block::kCalibrationDeviceType], device::kLastRow);
    // A PCR variant counts only when the type has one and the block's marker byte is exactly 1.
    const bool pcr = device::hasPcrVariant(type) && block[config::block::kPcrVariantMarker] == 1;
    config::ReadbackInputs in;
    in.answer = answer;
    in.module = module;
    const config::ReadbackResult r = config::DecodeReadback(in);
    const settings::SettingsMemory& m = r.memory0;

    e << YAML::BeginMap << YAML::Key << "module" << YAML::Value << module;
    // Formatting the stored frequency and normalizing it again shows whether the reader's MHz
    // check would clamp it; if so, the channel is written only as a comment.
    const config::RfFrequencyText channel =
        config::normalizeRfFrequencyText(config::formatRfFrequency(m[Field::RfFrequency]));
    if (channel.mhzClamped)
        e << YAML::Comment("channel: " + config::formatRfFrequency(m[Field::RfFrequency]) +
                           " MHz is outside 10..862, not written");
    else e << YAML::Key << "channel" << YAML::Value << config::formatRfFrequency(m[Field::RfFrequency]);
    const std::int32_t constellation = m[Field::Constellation];
    // Out-of-range values of constellation, rolloff, fec and interleaving are dropped without a
    // comment.
    if (constellation >= 0 && constellation < static_cast<int>(settings::kConstellationNames.size()))
        e << YAML::Key << "constellation" << YAML::Value
          << std::string(settings::kConstellationNames[std::size_t(constellation)]);
    // Written as "auto" when isAutomaticSymbolRate holds; otherwise the rate is written with
    // kSymbolRateMask applied.
    if (config::isAutomaticSymbolRate(m[Field::SymbolRate])) e << YAML::Key << "symbolrate" << YAML::Value << "auto";
    else emitField(e, "symbolrate", m[Field::SymbolRate] & config::kSymbolRateMask);
    if (m[Field::RollOff] >= 0 && m[Field::RollOff] <= 2)
        e << YAML::Key << "rolloff" << YAML::Value << m[Field::RollOff];
    emitField(e, "if", m[Field::IfFrequency]);
    emitField(e, "spectrum", m[Field::Spectrum]);
    const std::int32_t fec = m[Field::FecAndTsFlags] & settings::kFecMask;
    if (fec >= 0 && fec < static_cast<int>(kFecNames.size()))
        e << YAML::Key << "fec" << YAML::Value << kFecNames[std::size_t(fec)];
    if (m[Field::Interleaving] >= 0 && m[Field::Interleaving] < kInterleavingItems)
        e << YAML::Key << "interleaving" << YAML::Value << m[Field::Interleaving];
    emitField(e, "deburst", m[Field::DeburstFifo] & settings::kDeburstMask);
    emitField(e, "level", config::rfLevelOfBlock(block, type));
    e << YAML::Key << "inserter" << YAML::Value
      << ((m[Field::FecAndTsFlags] & settings::kInserterOnFlag) ? "on" : "off");
    // The flag marks the remover as off, so when it is absent "on" is written.
    e << YAML::Key << "remover" << YAML::Value
      << ((m[Field::FecAndTsFlags] & settings::kRemoverOffFlag) ? "off" : "on");
    // Only one of pll and nco is written, chosen by usesClockSynthesizer for this type and PCR
    // variant.
    if (device::usesClockSynthesizer(type, pcr)) emitField(e, "pll", m[Field::PllFrequency]);
    else emitField(e, "nco", m[Field::NcoFrequency]);
    // Double quoting keeps the comment a YAML string, including empty text or text that would
    // otherwise read as a number or boolean.
    e << YAML::Key << "comment" << YAML::Value << YAML::DoubleQuoted << common::windows1252ToUtf8(r.memory0Comment);
    e << YAML::EndMap;
}

} // namespace

// Unlike the exporter's device spec, any non-empty name is taken. The port stays unset when not
// given, and exportHeadend then falls back to options.defaultPort.
std::optional<HeadendDevice> parseDeviceSpec(const std::string& spec, std::string& error) {
    const std::size_t equals = spec.find('=');
    HeadendDevice d;
    if (equals == std::string::npos || equals == 0) {
        error = "--device \"" + spec + "\": give NAME=ADDRESS[:PORT]";
        return std::nullopt;
    }
    d.name = spec.substr(0, equals);
    std::string address = spec.substr(equals + 1);
    if (const std::size_t colon = address.find(':'); colon != std::string::npos) {
        const std::string portText = address.substr(colon + 1);
        int port = 0;
        const auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        if (ec != std::errc() || end != portText.data() + portText.size() || port < 1 || port > 65535) {
            error = "--device \"" + spec + "\": the port must be 1..65535";
            return std::nullopt;
        }
        d.port = static_cast<std::uint16_t>(port);
        address.resize(colon);
    }
    in_addr parsed{};
    if (inet_pton(AF_INET, address.c_str(), &parsed) != 1) {
        error = "--device \"" + spec + "\": \"" + address + "\" is not an IPv4 address";
        return std::nullopt;
    }
    d.address = address;
    return d;
}

ExportResult exportHeadend(const std::vector<HeadendDevice>& devices, const WorkOptions& options) {
    // Each task writes only its own slot of this presized vector. Every device gets its own
    // ControlLink, with a local port chosen by localPortFor from the device's index.
    std::vector<ReadbackImage> images(devices.size());
    runInParallel(devices.size(), [&](std::size_t i) {
        LinkSettings settings;
        settings.controller = {devices[i].address, devices[i].port.value_or(options.defaultPort)};
        settings.localPort = localPortFor(options, i);
        ControlLink link(settings);
        images[i] = readImage(link);
    });

    ExportResult out;
    YAML::Emitter e;
    e << YAML::BeginMap << YAML::Key << "devices" << YAML::Value << YAML::BeginSeq;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const HeadendDevice& d = devices[i];
        const std::uint16_t port = d.port.value_or(options.defaultPort);
        // A device that did not answer is left out of the file and reported with its address, port
        // and read error.
        if (!images[i].answered) {
            out.failures.push_back(d.name + " (" + d.address + ":" + std::to_string(port) + "): " + images[i].error);
            continue;
        }
        const std::vector<std::uint8_t>& answer = images[i].answer;
        e << YAML::BeginMap << YAML::Key << "name" << YAML::Value << d.name << YAML::Key << "address" << YAML::Value
          << d.address << YAML::Key << "port" << YAML::Value << port;
        const int firstType =
            std::min<int>(answer[kAnswerHeadSize + config::block::kCalibrationDeviceType], device::kLastRow);
        const int modules = device::isQuadRow(firstType) ? settings::kModuleCount : 1;
        e << YAML::Key << "modules" << YAML::Value << YAML::BeginSeq;
        for (int m = 1; m <= modules; ++m) {
            const std::size_t start = kAnswerHeadSize + static_cast<std::size_t>(m - 1) * config::kModuleBlockSize;
            // Blocks whose first byte is kModuleAbsent are skipped, so the list holds only the
            // modules that are present.
            if (answer[start] != config::kModuleAbsent) emitModule(e, answer, m);
        }
        e << YAML::EndSeq << YAML::EndMap;
    }
    e << YAML::EndSeq << YAML::EndMap;
    // The emitter's text gets a final newline appended.
    out.yaml = std::string(e.c_str()) + "\n";
    return out;
}

} // namespace tervane::cli
