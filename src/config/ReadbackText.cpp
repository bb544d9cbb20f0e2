/*
 * Builds the text for the read-back decode: number formatting, the RF-level error lines, the TS
 * input and inserter labels, and the service information list. The decoder calls
 * addRfLevelErrorLines and setTsLabels while decoding and addServiceLines at the end.
 * addServiceLines reads the block together with result fields already decoded, so it must follow
 * the decode of memory 0, the output switch, the measured rate and the saving time.
 */
#include "config/ReadbackText.h"

#include "common/ByteReader.h"
#include "common/OleDateTime.h"
#include "config/ConfigurationImage.h"
#include "settings/EditorRules.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace tervane::config::readback {
namespace {

// The deviation word, sign-extended and divided by 256, is scaled by 120 MHz over 2^27: a word of
// 0x000100 gives 0.89 S/s, shown as 1.
constexpr double kDeviationClockHz = 120000000.0;
constexpr double kDeviationScale = 134217728.0; // 2^27

// Pads 0..9 to two digits; larger and negative values print as they are.
std::string twoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// Prints year-month-day, six spaces, then hours:minutes:seconds from the OLE day count.
std::string formatDate(double oleDays) {
    const common::LocalDateTime t = common::fromOleDateTime(oleDays);
    return std::to_string(t.year) + "-" + twoDigits(t.month) + "-" + twoDigits(t.day) + "      " + twoDigits(t.hour) +
           ":" + twoDigits(t.minute) + ":" + twoDigits(t.second);
}

std::int32_t signed24(std::uint32_t v) {
    // Bit 23 is the sign: 0xFFFFFF gives -1, and 0x7FFFFF stays 8388607.
    return (v & 0x800000u) ? static_cast<std::int32_t>(v) - 0x1000000 : static_cast<std::int32_t>(v);
}

} // namespace

std::string formatOneDecimal(double value) {
    if (!std::isfinite(value)) return "0.0";
    // Rounds to tenths half away from zero and prints the sign separately, so -0.05 shows as -0.1
    // and -0.04 as 0.0 with no minus. Non-finite values print 0.0.
    const long long tenths = std::llround(value * 10.0);
    const long long magnitude = tenths < 0 ? -tenths : tenths;
    return std::string(tenths < 0 ? "-" : "") + std::to_string(magnitude / 10) + "." + std::to_string(magnitude % 10);
}

std::string formatWhole(double value) {
    // Rounds half away from zero; non-finite values print 0.
    if (!std::isfinite(value)) return "0";
    return std::to_string(std::llround(value));
}

void addRfLevelErrorLines(std::uint8_t code, ReadbackResult& out) {
    // The code line is always added; a detail line follows only for codes 1-4 and 10-14.
    out.serviceLines.push_back(" RF Level Error\tCode: " + std::to_string(code));
    const char* detail = nullptr;
    switch (code) {
    case 1: detail = " RF Converter unlocked !"; break;
    case 2: detail = " High IF Level !"; break;
    case 3: detail = " Low IF Level"; break;
    case 4: detail = " Unknown Error found !"; break;
    case 10: detail = " RF locked - RF Converter fault !"; break;
    case 11: detail = " RF unlocked + RF Converter fault !"; break;
    case 12: detail = " High IF Level + RF Converter fault !"; break;
    case 13: detail = " Low IF Level + RF Converter fault !"; break;
    case 14: detail = " Unknown Error + RF Converter fault !"; break;
    default: break;
    }
    if (detail) out.serviceLines.emplace_back(detail);
}

void setTsLabels(std::uint8_t state, bool inserterOn, ReadbackResult& out) {
    // Only state 0 sets tsInputError, and this function never clears it. With the inserter off,
    // state 2 shows question marks on both labels.
    switch (state) {
    case 0:
        out.tsInputLabelText = "Input TS Error !";
        out.inserterLabelText = "Null Packet Inserter Working !";
        out.tsInputError = true;
        break;
    case 1:
        out.tsInputLabelText = inserterOn ? "TS Input" : "TS Input: 204 Byte/Packet";
        out.inserterLabelText = inserterOn ? "Null Packet Inserter Working" : "Null Packet Inserter Switched Off";
        break;
    case 2:
        out.tsInputLabelText = inserterOn ? "Hight Input Data Rate !" : "?";
        out.inserterLabelText = inserterOn ? "Buffer Overflow !" : "?";
        break;
    case 3:
        out.tsInputLabelText = inserterOn ? "Hight Input Data Rate !" : "TS Input: 188 Byte/Packet";
        out.inserterLabelText = inserterOn ? "Buffer Overflow !" : "Null Packet Inserter Switched Off";
        break;
    default: break; // unknown states leave both labels as they were
    }
}

namespace {

void addTsLines(std::uint8_t state, bool inserterOn, std::vector<std::string>& lines) {
    // Overflow is tested before state 1, so states 2 and 3 with the inserter on read as overflow.
    // State 2 with the inserter off adds a single question-mark line, and states above 3 add
    // nothing.
    const bool overflow = inserterOn && (state == 2 || state == 3);
    if (state == 0) {
        lines.emplace_back(" TS Input \t\tError !");
        lines.emplace_back(inserterOn ? " NPacket Inserter \tSwitched On" : " NPacket Inserter \tAuto");
        lines.emplace_back(" NPacket Inserter \tWorking");
    } else if (overflow) {
        lines.emplace_back(" TS Input \t\tHight DRate !");
        lines.emplace_back(" NPacket Inserter \tSwitched On");
        lines.emplace_back(" Inserter Buffer  \tOverflow !");
    } else if (state == 1 && inserterOn) {
        lines.emplace_back(" TS Input \t\tOK");
        lines.emplace_back(" NPacket Inserter \tSwitched On");
        lines.emplace_back(" NPacket Inserter \tWorking");
    } else if (state == 1 || state == 3) {
        lines.emplace_back(state == 1 ? " TS Input \t\t204 Byte/P" : " TS Input \t\t188 Byte/P");
        lines.emplace_back(" NPacket Inserter \tSwitched Off");
    } else if (state == 2) {
        lines.emplace_back(" TS Input \t\t?");
    }
}

} // namespace

void addServiceLines(std::span<const std::uint8_t> b, ReadbackResult& out) {
    auto& lines = out.serviceLines;
    const settings::SettingsMemory& mem = out.memory0;
    const auto constellation = static_cast<std::size_t>(mem[settings::Field::Constellation]);
    // Constellation values past the name list print ? and pass -1 to bitsPerSymbol.
    const bool named = constellation < settings::kConstellationNames.size();
    lines.emplace_back(" Read QAM Modulator settings");
    lines.emplace_back(" *************************************");
    lines.push_back(" RF Frequency\t" + formatRfFrequency(mem[settings::Field::RfFrequency]) + " MHz");
    lines.push_back(std::string(" RF Output\t") + (out.rfOutputOn ? "Switched On" : "Switched Off"));
    lines.push_back(std::string(" Constellation\t") +
                    (named ? std::string(settings::kConstellationNames[constellation]) : "?"));
    lines.push_back(" Bit/Symbol\t" +
                    std::to_string(settings::bitsPerSymbol(named ? static_cast<int>(constellation) : -1)) +
                    " Bit/Symb");
    // The inserter flag here comes from memory 0's TS flags, not from out.inserterOn.
    addTsLines(b[block::kTsInputState], (mem[settings::Field::FecAndTsFlags] & settings::kInserterOnFlag) != 0, lines);
    lines.push_back(" Measured SR \t" + std::to_string(out.measuredSymbolRate) + " kS/s");
    // Two minor digits, so that 1.9 and 1.10 are told apart as 1.09 and 1.10.
    const int minor = b[block::kFirmwareMinor];
    lines.push_back(" PIC Version Number: \t" + std::to_string(b[block::kFirmwareMajor]) + "." +
                    (minor < 10 ? "0" : "") + std::to_string(minor));
    lines.push_back(" Number of Auto-Resets: \t" + std::to_string(b[block::kAutoResets]));
    // Shows the oscillator offset as the signed word, without the clamp applied to the calibration
    // record.
    common::ByteReader r(b, block::kCalibrationOscillator);
    lines.push_back(" XTAL Offset (ppm): \t" + std::to_string(static_cast<std::int16_t>(r.getUInt16BE())));
    lines.push_back(" PD Value:    \t\t" + std::to_string(b[block::kPdValue]));
    lines.push_back(" RF Level fine/coarse:    " + std::to_string(b[block::kRfLevelFine]) + "/" +
                    std::to_string(b[block::kRfLevelCoarse]));
    // The buffer holds two hex digits and the terminator.
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(b[block::kI2cErrorAddress]));
    lines.push_back(std::string(" Address of I2C Error: \th") + hex);
    std::string bits;
    // Prints the status bits most significant first.
    for (int bit = 7; bit >= 0; --bit) bits += ((b[block::kRfStatusBits] >> bit) & 1) ? '1' : '0';
    lines.push_back(" RF Status:     " + bits);
    lines.emplace_back(b[block::kRfLock] != 0 ? " RF Lock:  \t\tOK" : " RF Lock:  \t\tNone");
    lines.push_back(" QAM - UP Counter:    \t" + std::to_string(b[block::kQamUpCounter]));
    lines.push_back(" QAM - DOWN Counter:  \t" + std::to_string(b[block::kQamDownCounter]));
    lines.emplace_back(b[block::kQamLock] != 0 ? " QAM Lock:  \t\tOK" : " QAM Lock:  \t\tNone");
    r.seek(block::kSymbolRateDeviation);
    const double deviation = signed24(r.getUInt24BE()) / 256.0 * kDeviationClockHz / kDeviationScale;
    lines.push_back(" QAM PLL delta Sr (S/s): \t" + formatWhole(deviation));
    lines.emplace_back(" Date of last saving:");
    // The saving time that DecodeReadback read from the block, printed as a date.
    lines.push_back(formatDate(out.lastSavingTime));
}

} // namespace tervane::config::readback
