#pragma once
// The whole analysis of one sample: reassembly, packet format, PIDs 0 and 8191, and the
// texts the main window shows. The window supplies the date and time in its own formats
// and shows the texts.

#include "ts/PacketFormat.h"
#include "ts/ReportTable.h"
#include "ts/SampleReassembly.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tervane::ts {

// The two lines the sampling run writes into the report memo before the analysis.
inline constexpr const char* kReportTitle = " TS Report from ASI Input";
inline constexpr const char* kReportRule = " *************************************";

struct SampleDateTime {
    std::string date; // the system's short date format
    std::string time; // the system's long time format
};

struct SampleAnalysis {
    ReassembledSample sample;
    PacketFormat format;
    std::vector<std::string> reportLines; // follow kReportTitle and kReportRule in Memo1
    std::string sampleDateText;
    std::string packetFormatText;
    std::string bitRateText;  // data rate, bit/s
    std::string byteRateText; // data rate, byte/s
    std::string statusText;   // the status line
};

// received: the sample stream as the sampling run filled it (whole 1,460-byte datagrams
// back to back; a trailing partial datagram is ignored). The table is cleared and refilled.
SampleAnalysis analyzeSample(std::span<const std::uint8_t> received, ReportTable& table, const SampleDateTime& now);

} // namespace tervane::ts
