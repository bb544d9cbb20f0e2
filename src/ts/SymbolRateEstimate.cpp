/*
 * Writes the symbol-rate estimate report. Two flags pick one of four branches: whether the sample
 * analysis is present and whether the null-packet inserter is on. Each branch derives SR1 from the
 * NCO data rate (8 x f bit/s) or from the measured TS rate, divided by bits per symbol. check then
 * compares SR1 with the modulator's SR2 from the selected memory. Branches return early when the
 * NCO frequency or the constellation is unknown.
 */
#include "ts/SymbolRateEstimate.h"

#include "device/DeviceCatalogue.h"
#include <cstdlib>

namespace tervane::ts {

namespace {

constexpr std::int32_t kUnknownBitsPerSymbol = 100'000'000;
constexpr std::int32_t kFirstUnknownBits = 9;
constexpr std::int32_t kSymbolRate6875 = 6875;
constexpr std::int32_t kSymbolRate6900 = 6900;
constexpr std::int32_t kUnknownSymbolRate = -10'000;
constexpr std::int32_t kUserSymbolRateMask = 0xFFFF;
constexpr std::int64_t kToleranceKSps = 20;
// The modulator always sends 204-byte packets: 188 bytes plus 16 Reed-Solomon bytes.
constexpr std::int64_t kCodedPacket = 204;
constexpr std::int64_t kPlainPacket = 188;
constexpr std::int32_t kPlainPacketSize = 188;

enum SymbolRateItem { kAuto = 0, kFixed6875 = 1, kFixed6900 = 2, kUserDefined = 3 };

std::string number(std::int64_t v) { return std::to_string(v); }

// Items outside 0 to 5 print "unknown" instead of indexing past the table.
std::string qamLine(int item) {
    static const char* const kNames[] = {"QPSK", "16QAM", "32QAM", "64QAM", "128QAM", "256QAM"};
    const bool known = item >= 0 && item < int(std::size(kNames));
    return std::string(" QAM Mode\t") + (known ? kNames[item] : "unknown");
}

struct ModulatorRate {
    std::int64_t kSps;
    std::string line;
};

ModulatorRate modulatorRate(const EstimateInput& in) {
    switch (in.symbolRateItem) {
    case kAuto: return {0, " SR2 (modulator)\tAuto - OK"};
    case kFixed6875: return {kSymbolRate6875, " SR2 (modulator)\t6875 kS/s man"};
    case kFixed6900: return {kSymbolRate6900, " SR2 (modulator)\t6900 kS/s man"};
    case kUserDefined: {
        // The user-defined rate is taken from the low 16 bits of the memory's symbol-rate field.
        const std::int64_t user = in.memory[settings::Field::SymbolRate] & kUserSymbolRateMask;
        return {user, " SR2 (modulator)\t" + number(user) + " kS/s man"};
    }
    default: return {kUnknownSymbolRate, " SR2 (modulator)\tunknown !"};
    }
}

// The common check of SR1 against the modulator's symbol rate.
void check(std::vector<std::string>& lines, const EstimateInput& in, std::int64_t sr1, bool blankBetweenErrors) {
    const ModulatorRate sr2 = modulatorRate(in);
    lines.push_back(" SRate from modulator settings:");
    lines.push_back(sr2.line);
    // The Auto item has kSps 0, so SR2 is taken as SR1 and the difference comes out as 0.
    const std::int64_t modulator = sr2.kSps == 0 ? sr1 : sr2.kSps;
    const std::int64_t difference = sr1 - modulator;
    lines.push_back(" SR1-SR2 \t" + number(difference) + " kS/s");
    // A difference of 20 kS/s or more either way is an error. 6872 against 6875 gives -3 and
    // passes; 6895 against 6875 gives 20 and fails.
    if (std::llabs(difference) >= kToleranceKSps) {
        lines.push_back(" Symbol Rate Error !");
        if (blankBetweenErrors) lines.push_back(" ");
        lines.push_back(" Please use Auto Symbol Rate !");
        return;
    }
    lines.push_back(" Result \t\tOK");
    if ((in.memory[settings::Field::SymbolRate] & settings::kAutoSymbolRateFlag) == 0)
        lines.push_back(" The auto mode is better !");
}

// 8F div B div 1000, the input rate carried by the NCO, in kS/s.
std::int64_t symbolRateFromNco(std::int64_t ncoBits, std::int32_t bits) { return (ncoBits / bits) / 1000; }

} // namespace

std::int32_t bitsPerSymbol(int constellationItem) {
    static const std::int32_t kBits[] = {2, 4, 5, 6, 7, 8};
    return constellationItem >= 0 && constellationItem < int(std::size(kBits)) ? kBits[constellationItem]
                                                                               : kUnknownBitsPerSymbol;
}

std::int32_t ncoFrequencyForEstimate(int typeRow, bool pcrVariant, std::int32_t ncoTagHz, std::int32_t pllTagHz) {
    return device::usesClockSynthesizer(typeRow, pcrVariant) ? pllTagHz : ncoTagHz;
}

std::vector<std::string> estimateSymbolRate(const EstimateInput& in, const ReportTable& table) {
    std::vector<std::string> lines{" Estimated Symbol Rate", " ***************************************"};
    const auto& sync = table[kSyncRecord];
    const bool analysisPresent = sync.name == "SYN";
    const std::int32_t bits = bitsPerSymbol(in.constellationItem);
    const std::int64_t f = in.ncoFrequencyHz;
    const std::int64_t ncoBits = 8 * f; // 64-bit: a large NCO tag must not wrap
    const std::int32_t packetSize = sync.values[0];
    const std::int64_t bitRate = sync.values[4];
    // A 188-byte stream is brought to 204-byte packets: 38,000,000 x 204 / 188 = 41,234,042 bit/s
    // after integer division. Any other packet size keeps the measured rate.
    const std::int64_t coded = packetSize == kPlainPacketSize ? bitRate * kCodedPacket / kPlainPacket : bitRate;

    // The symbol rate from the input data, and its check against the modulator's settings.
    const auto withSr1 = [&](std::int64_t sr1) {
        // Returns a copy of lines once SR1 and the check are added, so a branch can end with
        // return withSr1(...).
        lines.insert(lines.end(), {" Symbol Rate from input data:", " SR1 (input) \t" + number(sr1) + " kS/s", " "});
        check(lines, in, sr1, true);
        return lines;
    };

    // 0 means no analysis and the inserter off; 1 means analysis only; 2 means inserter only. 3
    // means both and is handled after the switch.
    switch ((analysisPresent ? 1 : 0) + (in.inserterOn ? 2 : 0)) {
    case 0: {
        lines.insert(lines.end(),
                     {" Input TS parameters not found !", " Click Get Sample and Analyse TS", " button !", " ",
                      " NPacket Inserter \tAuto", " NPacket Remover \tdo not care", " NPacket Inserter \tworking"});
        // An NCO frequency of 0 leaves no rate to derive, so the branch ends without SR1 or the
        // check.
        if (f == 0) {
            lines.push_back(" NCO frequency \tunknown !");
            lines.push_back(" Symbol Rate   \tunknown !");
            return lines;
        }
        lines.push_back(" NCO frequency \t" + number(f) + " Hz");
        lines.push_back(" Data Rate \t" + number(ncoBits) + " Bit/s");
        lines.push_back(qamLine(in.constellationItem));
        // f = 5,155,000 Hz gives 41,240,000 bit/s. For 64QAM that is 41,240,000 / 6 / 1000 = 6873
        // kS/s.
        return withSr1(symbolRateFromNco(ncoBits, bits));
    }
    case 1: {
        lines.push_back(" Packet Format \t" + number(packetSize));
        lines.push_back(" TS Data Rate \t" + number(bitRate) + " Bit/s");
        lines.push_back(" NPacket Inserter \tSwitched off");
        lines.push_back(" NPacket Remover \tdo not care");
        if (bits >= kFirstUnknownBits) {
            lines.push_back(" QAM constellation \tunknown");
            return lines;
        }
        lines.push_back(qamLine(in.constellationItem));
        // With 41,234,042 bit/s coded and 64QAM: 41,234,042 / 6,000 = 6872 kS/s.
        return withSr1(coded / (std::int64_t(bits) * 1000));
    }
    case 2: {
        lines.insert(lines.end(),
                     {" Not found input TS parameters!", " Please test it !", " ", " NPacket Inserter \tswitched On",
                      " NPacket Remover \tdo not care", " NPacket Inserter \tworking"});
        lines.push_back(" NCO frequency \t" + number(f) + " Hz");
        lines.push_back(qamLine(in.constellationItem));
        return withSr1(symbolRateFromNco(ncoBits, bits));
    }
    default: break;
    }

    // Analysis present and the null-packet inserter on.
    if (packetSize == kPlainPacketSize) lines.push_back(" Data Rate 204\t" + number(coded) + " Bit/s");
    lines.push_back(" NPacket Inserter \tSwitched on");
    const std::int64_t packets = sync.values[3];
    // The integer percentage of null packets among the packets in sync, or 0 when there are no
    // packets. 2,500 of 10,000 gives 25.
    const std::int64_t freeSpace = packets > 0 ? std::int64_t(table[kNullRecord].values[3]) * 100 / packets : 0;
    lines.push_back(" Free Space \t" + number(freeSpace) + " %");
    lines.push_back(" NCO frequency \t" + number(f) + " Hz");
    lines.push_back(" Data Rate - NCO \t" + number(ncoBits) + " Bit/s");
    if (bits >= kFirstUnknownBits) {
        lines.push_back(" QAM constellation \tunknown");
        return lines;
    }
    lines.push_back(qamLine(in.constellationItem));
    // In this branch SR1 comes from ncoBits, not from the measured rate.
    const std::int64_t sr1 = ncoBits / (std::int64_t(bits) * 1000);
    // An NCO data rate above the coded rate is reported as working; an equal or lower one as
    // overflow.
    if (ncoBits > coded) {
        lines.insert(lines.end(), {" NP Inserter \tworking", " NCO frequency \tOK",
                                   " Symbol Rate from input data:", " SR1 (input) \t" + number(sr1) + " kS/s"});
    } else {
        lines.insert(lines.end(), {" NP Inserter \tOverflow !", " NCO frequency \tLow !",
                                   " Symbol Rate from input data:", " SR1 (input) \t" + number(sr1) + " kS/s"});
        // A clear remover-off flag is reported as the remover switched on.
        if ((in.memory[settings::Field::FecAndTsFlags] & settings::kRemoverOffFlag) == 0) {
            lines.push_back(" NPacket Remover \tswitched on");
            // The coded rate without the free share. With 41,234,042 bit/s and 25 % free:
            // 41,234,042 x 75 / 100 = 30,925,531 bit/s.
            const std::int64_t reduced = coded * (100 - freeSpace) / 100;
            lines.push_back(" Reduced DRate \t" + number(reduced) + " bit/s");
            // An NCO rate at or below even the reduced rate is reported as very low free space.
            lines.push_back(ncoBits <= reduced ? " Free space \tvery low !" : " Now working, but let be careful !");
        } else {
            lines.push_back(" NPacket Remover \tswitched off");
        }
    }
    // The check runs after both outcomes, without the blank line between its error lines.
    check(lines, in, sr1, false);
    return lines;
}

} // namespace tervane::ts
