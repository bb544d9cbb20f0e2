/*
 * Works a headend file device by device. workDevices spreads the devices over threads, each with
 * its own local port. workDevice opens one control link, takes a single read-back with readImage,
 * then gives each listed module's block of that answer to workModule and the optional input mask
 * to workInput. workModule lays the file's assignments over the device's memory 0 settings, builds
 * the image it would send, and keeps differences only in fields the file names; unless this is a
 * dry run, it programs only modules that differ and checks them with a fresh read-back. Everything
 * ends in a DeviceReport, which summary and deviceReportJson turn into text or JSON.
 */
#include "cli/HeadendWork.h"

#include "cli/FieldAssignment.h"
#include "cli/ImageRequest.h"
#include "cli/ProgramVerify.h"
#include "common/OleDateTime.h"
#include "common/Windows1252.h"
#include "config/ImageLayout.h"
#include "config/Readback.h"
#include "device/DeviceCatalogue.h"
#include "link/Datagrams.h"
#include "link/StatusReply.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace tervane::cli {

namespace {

// Bytes before the first module block in the read-back answer: module N's block starts at 32 +
// (N-1) * kModuleBlockSize.
constexpr std::size_t kAnswerHeadSize = 32;
constexpr int kType9 = 9;
constexpr std::size_t kMaxWorkers = 32; // forty racks cost two rounds of time-outs at most

// Maps a mask back to its 1-based place in kInputMasks, so the mask equal to kInputMasks[2] reads
// "3"; any mask not in that table reads "none".
std::string inputText(std::uint8_t mask) {
    for (std::size_t i = 0; i < link::kInputMasks.size(); ++i)
        if (link::kInputMasks[i] == mask) return std::to_string(i + 1);
    return "none";
}

// What the image builder and the verifier need to know about a module, read from the module's own
// block rather than from the file.
struct ModuleFacts {
    int type = 0;
    bool pcrVariant = false;
    bool rfOutputOff = false;
    bool pcrOn = false;
};

ModuleFacts factsOf(std::span<const std::uint8_t> b) {
    ModuleFacts f;
    // A type byte above kLastRow is taken as kLastRow.
    f.type = std::min<int>(b[config::block::kCalibrationDeviceType], device::kLastRow);
    f.pcrVariant = device::hasPcrVariant(f.type) && b[config::block::kPcrVariantMarker] == 1;
    // Type 9 keeps its RF switch at another offset; a zero byte there means the RF output is off.
    f.rfOutputOff = b[f.type == kType9 ? config::block::kType9RfSwitch : config::block::kRfOutputSwitch] == 0;
    f.pcrOn = b[config::block::kPcrCorrector] != 0;
    return f;
}

// Compares one module against the file using the block of the read-back taken before any
// programming, and programs and verifies it only when something differs. An error return leaves
// programmed false, unless the failure comes after a successful load.
ModuleReport workModule(ControlLink& link, const HeadendModule& m, const std::vector<std::uint8_t>& answer,
                        const WorkOptions& options) {
    ModuleReport r;
    r.module = m.module;
    // For module 3, start is 32 + 2 * kModuleBlockSize. The same offset minus the head locates the
    // module's slice in the built image further down.
    const std::size_t start = kAnswerHeadSize + static_cast<std::size_t>(m.module - 1) * config::kModuleBlockSize;
    const std::span<const std::uint8_t> block(answer.data() + start, config::kModuleBlockSize);
    // An absent module is reported on its own; workDevice still works the device's other modules.
    if (block[config::block::kOperation] == config::kModuleAbsent) {
        r.error = "QAM Module - " + std::to_string(m.module) + " not found !";
        return r;
    }
    const ModuleFacts facts = factsOf(block);
    config::ReadbackInputs in;
    in.answer = answer;
    in.module = m.module;
    const config::ReadbackResult decoded = config::DecodeReadback(in);
    // The decoder answering for another module than asked is taken to mean the device holds module
    // 1 only.
    if (decoded.module != m.module) {
        r.error = "the device has module 1 only";
        return r;
    }

    // What the module should hold: the device's settings with the file's fields over them.
    MemoryEdit edit;
    // The base is what memory 0 holds on the device, but the RF level is read from the block for
    // this type, so fields the file leaves out keep the module's current values.
    edit.memory = decoded.memory0;
    edit.memory[settings::Field::RfLevel] = config::rfLevelOfBlock(block, facts.type);
    edit.comment1252 = decoded.memory0Comment;
    // A field or value that applyAssignments refuses stops this module before any exchange is
    // made.
    if (auto error = applyAssignments(m.assignments, facts.type, edit)) {
        r.error = *error;
        return r;
    }
    // Notes name assignments this device type does not take; the first one is reported and the
    // module is left untouched.
    if (!edit.notes.empty()) {
        r.error = "not for this device type: " + edit.notes.front();
        return r;
    }

    // The edited memory goes into memory 1 of a fresh SettingsSet, so the image is built from
    // exactly these settings and no settings file is read or written.
    settings::SettingsSet set;
    constexpr int kScratchMemory = 1;
    set.table.setMemory(m.module, kScratchMemory, edit.memory);
    set.comments.setComment(m.module, kScratchMemory, edit.comment1252);
    ImageRequest request;
    request.module = m.module;
    request.memory = kScratchMemory;
    request.typeRow = facts.type;
    request.mode = options.store ? ImageMode::ProgramAndStore : ImageMode::Program;
    request.rfOutputOff = facts.rfOutputOff;
    request.pcrOn = facts.pcrOn;
    request.pcrVariant = facts.pcrVariant;
    request.buildTime = common::currentOleDateTime();
    const BuiltImage built = buildImage(request, set);
    // The built image covers every module; this module's block sits at (module - 1) *
    // kModuleBlockSize, the answer offset without the 32-byte head.
    const auto sent = std::span(built.result.image).subspan(start - kAnswerHeadSize, config::kModuleBlockSize);

    // Only differences in fields the file names are kept, so a field the file leaves out never
    // counts as a difference.
    for (const config::Difference& d : config::verifyProgramming(sent, block, facts.type, facts.pcrVariant).differences)
        if (m.fields.count(d.field) != 0)
            r.differences.push_back({std::string(config::programmedFieldKey(d.field)), d.sent, d.device});
    // The comment is compared as the image would hold it: cut to kCommentImageMax in Windows-1252,
    // and reported in UTF-8.
    if (m.comment) {
        const std::string wanted =
            edit.comment1252.substr(0, std::min(edit.comment1252.size(), config::kCommentImageMax));
        if (wanted != decoded.memory0Comment)
            r.differences.push_back(
                {"comment", common::windows1252ToUtf8(wanted), common::windows1252ToUtf8(decoded.memory0Comment)});
    }
    // A dry run, or a module with nothing to change, ends here with no exchange; the report then
    // holds only the differences.
    if (options.dryRun || r.differences.empty()) return r;

    const ExchangeResult loaded = link.run(link.exchange().startLoadData(m.module, built.result.image));
    if (loaded.localFailure) {
        r.error = loaded.error;
        return r;
    }
    // Any verdict other than Programmed fails. NoAnswer gets the not-found text, and every other
    // verdict gets the aborted text.
    if (loaded.outcome.verdict != link::Verdict::Programmed) {
        r.error = loaded.outcome.verdict == link::Verdict::NoAnswer ? std::string(link::kNotFoundText)
                                                                    : std::string(link::kProgrammingAbortedText);
        return r;
    }
    r.programmed = true;
    // Verification reads the module back again and compares it with the slice that was sent, not
    // with the file.
    const ReadBack readBack = readModuleBlock(link, m.module);
    if (!readBack.answered || readBack.moduleMissing) {
        r.error = "programmed, but not verified: " + readBack.error;
        return r;
    }
    r.verification = verifyAgainst(sent, readBack, facts.type, facts.pcrVariant);
    return r;
}

// The device's input selection against the file's: looked at, and set when it differs.
void workInput(ControlLink& link, std::uint8_t wanted, const WorkOptions& options, DeviceReport& r) {
    // Queries the status first, so nothing is sent when the device already shows the wanted input.
    ExchangeResult result = link.run(link.exchange().startQuery());
    // Parses whatever reply the link holds at the moment of the call, so the message at the end
    // shows the mask after the selection attempt.
    const auto mask = [&] { return link::parseStatusReply(link.reply().bytes()).inputMask; };
    if (result.localFailure || result.outcome.verdict != link::Verdict::StatusReply) {
        r.error = "no status reply for the input selection";
        return;
    }
    if (mask() == wanted) return;
    r.inputDifferences.push_back({"input", inputText(wanted), inputText(mask())});
    if (options.dryRun) return;
    // The selection takes two exchanges: the selector, then its follow-up. It counts only when the
    // last reply is a status reply that shows the wanted mask.
    result = link.run(link.exchange().startInputSelector(wanted), wanted);
    if (!result.localFailure && result.outcome.followUp) result = link.run(*result.outcome.followUp);
    if (result.localFailure || result.outcome.verdict != link::Verdict::StatusReply ||
        result.outcome.reply->inputMask != wanted)
        r.error = "the input selection did not take (device shows input " + inputText(mask()) + ")";
}

} // namespace

// One Read Data exchange. answered is set only on a Readback verdict, and then the whole answer is
// copied. Failures are checked in order: local failure, no answer, then any other verdict,
// reported with its byte count.
ReadbackImage readImage(ControlLink& link) {
    ReadbackImage out;
    const ExchangeResult result = link.run(link.exchange().startReadData());
    const auto answer = link.reply().answer();
    if (result.localFailure) out.error = result.error;
    else if (result.outcome.verdict == link::Verdict::NoAnswer) out.error = std::string(link::kNotFoundText);
    else if (result.outcome.verdict != link::Verdict::Readback)
        out.error = "Unknown message ! (the read-back has " + std::to_string(answer.size()) + " bytes)";
    else {
        out.answered = true;
        out.answer.assign(answer.begin(), answer.end());
    }
    return out;
}

// Builds the full report of one device; the report is the only output, so parallel devices never
// write to the terminal together.
DeviceReport workDevice(const HeadendDevice& device, const WorkOptions& options) {
    DeviceReport r;
    r.name = device.name;
    r.address = device.address;
    r.port = device.port.value_or(options.defaultPort);
    r.dryRun = options.dryRun;
    // The trace goes into this device's own stream and comes back in the report, so traces of
    // parallel devices do not interleave.
    std::ostringstream trace;
    LinkSettings settings;
    settings.controller = {device.address, r.port};
    settings.localPort = options.localPort;
    settings.trace = options.trace ? &trace : nullptr;
    ControlLink link(settings);

    const ReadbackImage image = readImage(link);
    r.answered = image.answered;
    if (!image.answered) {
        r.error = image.error;
    } else {
        // Every module is worked on the same link, in file order, against the single read-back
        // taken above.
        for (const HeadendModule& m : device.modules) r.modules.push_back(workModule(link, m, image.answer, options));
        // The input selection is looked at only when the file names one.
        if (device.inputMask) workInput(link, *device.inputMask, options, r);
    }
    // Verified means: answered, no device-wide error, and no module error. In a dry run each
    // module must also show no differences; when applying, a module with differences needs a
    // passed verification.
    r.verified =
        r.answered && r.error.empty() && std::all_of(r.modules.begin(), r.modules.end(), [&](const ModuleReport& m) {
            if (!m.error.empty()) return false;
            if (options.dryRun) return m.differences.empty();
            return m.differences.empty() || (m.verification && m.verification->verified());
        });
    // In a dry run an input difference also spoils verified. When applying, a selection that did
    // not take sets r.error instead.
    if (options.dryRun && !r.inputDifferences.empty()) r.verified = false;
    r.trace = trace.str();
    return r;
}

// Hands out the indices through a shared atomic counter, so each index in 0..count-1 runs exactly
// once. It starts min(count, kMaxWorkers) threads, none when count is 0, so work must accept
// concurrent calls with different indices.
void runInParallel(std::size_t count, const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        // next++ is an atomic fetch-and-increment, so two workers never take the same index.
        for (std::size_t i = next++; i < count; i = next++) work(i);
    };
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < std::min(count, kMaxWorkers); ++t) threads.emplace_back(worker);
    for (std::thread& t : threads) t.join();
}

// 0 stays 0 so the system picks a free port for each device; otherwise a base of 50000 gives
// device index 3 the port 50003.
std::uint16_t localPortFor(const WorkOptions& options, std::size_t index) {
    if (options.localPort == 0) return 0;
    return static_cast<std::uint16_t>(options.localPort + index);
}

// The reports are sized up front and each worker writes only its own slot, so they come back in
// file order whatever order the devices finish in.
std::vector<DeviceReport> workDevices(const std::vector<HeadendDevice>& devices, const WorkOptions& options) {
    std::vector<DeviceReport> reports(devices.size());
    runInParallel(devices.size(), [&](std::size_t i) {
        // Each device gets its own copy of the options, so only its local port differs.
        WorkOptions own = options;
        own.localPort = localPortFor(options, i);
        reports[i] = workDevice(devices[i], own);
    });
    return reports;
}

// Builds one line of text. An unanswered device shows only its error. Module errors come before
// failed verifications, then the device-wide error; any problem makes the line "not verified".
std::string DeviceReport::summary() const {
    const std::string who = name + " (" + address + ":" + std::to_string(port) + "): ";
    if (!answered) return who + "not verified: " + error;
    std::string problems;
    int programmed = 0;
    int differences = static_cast<int>(inputDifferences.size());
    for (const ModuleReport& m : modules) {
        differences += static_cast<int>(m.differences.size());
        if (m.programmed) ++programmed;
        const std::string label = "module " + std::to_string(m.module);
        if (!m.error.empty()) problems += (problems.empty() ? "" : "; ") + label + ": " + m.error;
        else if (m.verification && !m.verification->verified()) {
            std::string fields;
            for (const config::Difference& d : m.verification->differences)
                fields += (fields.empty() ? "" : ", ") + std::string(config::programmedFieldLabel(d.field));
            problems += (problems.empty() ? "" : "; ") + label + " did not take " + fields;
        }
    }
    if (!error.empty()) problems += (problems.empty() ? "" : "; ") + error;
    if (!problems.empty()) return who + "not verified: " + problems;
    // A dry run counts the differences, input differences included, instead of reporting
    // programming.
    if (dryRun) return who + (differences == 0 ? "no difference" : std::to_string(differences) + " difference(s)");
    // Nothing programmed and nothing different means the device already matched the file.
    if (programmed == 0 && differences == 0) return who + "verified, as in the file";
    return who + "verified, " + std::to_string(programmed) + " module(s) programmed";
}

// Builds the report as JSON. "error", "verify" and "input" appear only when present, and the
// summary line closes the object.
nlohmann::ordered_json deviceReportJson(const DeviceReport& r) {
    const auto differencesJson = [](const std::vector<FieldDifference>& list) {
        nlohmann::ordered_json a = nlohmann::ordered_json::array();
        for (const FieldDifference& d : list) a.push_back({{"field", d.key}, {"file", d.file}, {"device", d.device}});
        return a;
    };
    nlohmann::ordered_json j;
    j["name"] = r.name;
    j["address"] = r.address;
    j["port"] = r.port;
    j["answered"] = r.answered;
    j["verified"] = r.verified;
    if (!r.error.empty()) j["error"] = r.error;
    nlohmann::ordered_json modules = nlohmann::ordered_json::array();
    for (const ModuleReport& m : r.modules) {
        nlohmann::ordered_json mj;
        mj["module"] = m.module;
        mj["differences"] = differencesJson(m.differences);
        mj["programmed"] = m.programmed;
        if (m.verification) mj["verify"] = verificationJson(*m.verification);
        if (!m.error.empty()) mj["error"] = m.error;
        modules.push_back(mj);
    }
    j["modules"] = modules;
    if (!r.inputDifferences.empty()) j["input"] = differencesJson(r.inputDifferences);
    j["summary"] = r.summary();
    return j;
}

} // namespace tervane::cli
