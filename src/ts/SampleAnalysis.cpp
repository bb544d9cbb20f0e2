/*
 * Runs one sample analysis. It reassembles the received bytes and detects the packet format, both
 * working on the table. It then turns the sync record's values into report lines and display
 * texts. It collects the PAT and the null packets with one PidCollector, and adds the transport
 * stream id, the PAT and null counts and the share of null packets.
 */
#include "ts/SampleAnalysis.h"

#include "ts/PidCollector.h"

namespace tervane::ts {

namespace {
constexpr int kTsIdHighByte = 8;
constexpr int kTsIdLowByte = 9;

std::string number(std::int64_t v) { return std::to_string(v); }
} // namespace

SampleAnalysis analyzeSample(std::span<const std::uint8_t> received, ReportTable& table, const SampleDateTime& now) {
    SampleAnalysis out;
    out.sample = reassembleSample(received, table);
    out.format = detectPacketFormat(out.sample, table);

    // Read only after both calls above have run on the table. Indexing the non-const table marks
    // this record as written, so the next clear() resets it.
    const auto& sync = table[kSyncRecord];
    const std::int32_t packetSize = sync.values[0];
    const std::int32_t bitRate = sync.values[4];
    const std::int32_t packets = sync.values[3];
    auto& lines = out.reportLines;
    lines.push_back(" Sample Size \t" + number(sync.values[2]) + " Byte");
    lines.push_back(" Sample Time \t" + number(sync.values[5] / 1000) + " ms");
    out.sampleDateText = "Sample Date: \t" + now.date + " " + now.time;
    lines.push_back(" Sample Date: \t" + now.date);
    lines.push_back(" Sample Time: \t" + now.time);
    lines.push_back(" Packet Format \t" + number(packetSize) + " Byte/P");
    lines.push_back(" Data Rate \t" + number(bitRate) + " Bit/s");
    lines.push_back(" Number of Packets\t" + number(packets));
    out.packetFormatText = "Packet Format \t" + number(packetSize) + " Byte/Packet";
    out.bitRateText = "Data Rate \t" + number(bitRate) + " Bit/s";
    out.byteRateText = "Data Rate\t  " + number(bitRate / 8) + " Byte/s";

    // One collector serves both PIDs, so the null collection reuses the buffer the PAT collection
    // filled.
    PidCollector collector;
    const PidResult pat =
        collector.collect(out.sample, packetSize, sync.values[1], kPatPid, kPatTableId, "PAT", kPatRecord, table);
    if (pat.payloadStartFound) {
        // Bytes 8-9 of the packet: with pointer 0 and no adaptation field, 4 header bytes, the
        // pointer, table id and section length come before transport_stream_id.
        const int tsId = collector.packetByte(packetSize, pat.payloadStartIndex, kTsIdHighByte) * 256 +
                         collector.packetByte(packetSize, pat.payloadStartIndex, kTsIdLowByte);
        lines.push_back(" Number of PATs \t" + number(pat.packetCount));
        lines.push_back(" TS Identifier \t" + number(tsId));
        lines.push_back(" ");
    } else {
        lines.push_back(" PAT \t\tNot found !");
    }
    const PidResult nul =
        collector.collect(out.sample, packetSize, sync.values[1], kNullPid, kNoTableFilter, "NUL", kNullRecord, table);
    lines.push_back(" Null Packets \t" + number(nul.packetCount) + " pcs");
    // Integer percentage: 150 null packets of 1000 give 15 %. The check avoids dividing by zero,
    // and 64 bits avoid overflow in the product.
    if (packets > 0) lines.push_back(" Free Space \t" + number(std::int64_t(nul.packetCount) * 100 / packets) + " %");

    out.statusText = "Input ASI Signal analyzed.";
    return out;
}

} // namespace tervane::ts
