/*
 * Reads a module back and compares it with what was sent. Read Data returns the blocks of all
 * modules after a 32-byte head. readModuleBlock cuts out one module's block and takes its type row
 * and PCR variant from that block. verifyAgainst then picks whose type rules the comparison uses,
 * and verificationJson turns the result into JSON.
 */
#include "cli/ProgramVerify.h"

#include "config/ImageLayout.h"
#include "device/DeviceCatalogue.h"
#include "link/ControlExchange.h"

namespace tervane::cli {

namespace {
// Bytes before the first module block in a Read Data answer.
constexpr std::size_t kAnswerHeadSize = 32;
} // namespace

ReadBack readModuleBlock(ControlLink& link, int module) {
    ReadBack out;
    const ExchangeResult result = link.run(link.exchange().startReadData());
    if (result.localFailure) {
        out.localFailure = true;
        out.error = result.error;
        return out;
    }
    // The answer is fetched before the verdict is checked so that the default case can report its
    // size.
    const auto answer = link.reply().answer();
    switch (result.outcome.verdict) {
    case link::Verdict::Readback: break;
    case link::Verdict::NoAnswer:
    // An answer that did not advance is reported the same way as no answer, as a timeout.
    case link::Verdict::AnswerNotAdvanced:
        out.error = "no read-back within " + std::to_string(link::kTransactionWaitMs) + " ms";
        return out;
    default: out.error = "the read-back has " + std::to_string(answer.size()) + " bytes or a wrong head"; return out;
    }
    // The block of module 2 starts at 32 + kModuleBlockSize, right after the head and module 1's
    // block.
    const std::size_t start = kAnswerHeadSize + static_cast<std::size_t>(module - 1) * config::kModuleBlockSize;
    out.block.assign(answer.begin() + static_cast<std::ptrdiff_t>(start),
                     answer.begin() + static_cast<std::ptrdiff_t>(start + config::kModuleBlockSize));
    out.answered = true;
    // answered stays true here, so a caller can tell a missing module from a missing answer.
    if (out.block[config::block::kOperation] == config::kModuleAbsent) {
        out.moduleMissing = true;
        out.error = "QAM Module - " + std::to_string(module) + " not found !";
        return out;
    }
    // A type byte beyond the catalogue is limited to its last row.
    out.typeIndex = std::min<int>(out.block[config::block::kCalibrationDeviceType], device::kLastRow);
    // The PCR marker counts only for types that have such a variant, and only when it equals
    // exactly 1.
    out.pcrVariant = device::hasPcrVariant(out.typeIndex) && out.block[config::block::kPcrVariantMarker] == 1;
    return out;
}

config::Verification verifyAgainst(std::span<const std::uint8_t> sentBlock, const ReadBack& readBack, int typeRow,
                                   bool pcrVariant) {
    // If the image was built for a catalogue row, that row and its PCR flag set the rules;
    // otherwise the values read from the device are used.
    const bool rowKnown = device::modulatorByRow(typeRow) != nullptr;
    return config::verifyProgramming(sentBlock, readBack.block, rowKnown ? typeRow : readBack.typeIndex,
                                     rowKnown ? pcrVariant : readBack.pcrVariant);
}

nlohmann::ordered_json verificationJson(const config::Verification& v) {
    nlohmann::ordered_json j;
    j["verified"] = v.verified();
    j["message"] = v.verdict();
    nlohmann::ordered_json differences = nlohmann::ordered_json::array();
    for (const config::Difference& d : v.differences)
        differences.push_back({{"field", config::programmedFieldKey(d.field)}, {"sent", d.sent}, {"device", d.device}});
    j["differences"] = differences;
    return j;
}

} // namespace tervane::cli
