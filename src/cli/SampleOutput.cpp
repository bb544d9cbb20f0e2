/*
 * Runs the sample analysis and presents it. analyseSample fills a report table owned by the
 * result. sampleJson picks counts from fixed records and value slots of that table. printSample
 * writes the report lines and the status, plus a discarded-datagram line that the window does not
 * show.
 */
#include "cli/SampleOutput.h"

#include <ctime>

namespace tervane::cli {

namespace {
// The "found" record directly follows the PAT record in the table.
constexpr std::size_t kPatFoundRecord = ts::kPatRecord + 1;
constexpr std::size_t kFoundValue = 4;
constexpr std::size_t kCountValue = 3;
constexpr std::size_t kTsIdHighByte = 8;
constexpr std::size_t kTsIdLowByte = 9;
constexpr int kPercent = 100;

// The date and time are formatted in the current locale; localtime_r avoids shared static state.
ts::SampleDateTime localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[64] = {};
    char time[64] = {};
    std::strftime(date, sizeof date, "%x", &local);
    std::strftime(time, sizeof time, "%X", &local);
    return {date, time};
}
} // namespace

// The table lives on the heap in the result, so the analysis and its table stay together when the
// result is moved.
AnalysedSample analyseSample(std::span<const std::uint8_t> received) {
    AnalysedSample out;
    out.table = std::make_unique<ts::ReportTable>();
    out.analysis = ts::analyzeSample(received, *out.table, localNow());
    return out;
}

std::vector<std::string> reportLines(const ts::SampleAnalysis& analysis) {
    // The title and rule precede the analysis's own lines in both the JSON and the text output.
    std::vector<std::string> lines = {ts::kReportTitle, ts::kReportRule};
    lines.insert(lines.end(), analysis.reportLines.begin(), analysis.reportLines.end());
    return lines;
}

nlohmann::ordered_json sampleJson(const AnalysedSample& sample) {
    const ts::ReportTable& t = *sample.table;
    const auto& sync = t[ts::kSyncRecord].values;
    const auto& extra = t[ts::kSyncExtraRecord].values;
    const std::int32_t packets = sync[3];
    const std::int32_t nulls = t[ts::kNullRecord].values[kCountValue];
    const bool patFound = t[kPatFoundRecord].values[kFoundValue] == 1;

    nlohmann::ordered_json j;
    j["bytes_received"] = t[ts::kReceivedRecord].values[2];
    j["ts_bytes"] = sync[2];
    j["packet_size"] = sync[0];
    j["first_sync"] = sync[1];
    j["packets"] = packets;
    j["bit_rate"] = sync[4];
    j["byte_rate"] = extra[4];
    j["sample_time_us"] = sync[5];
    j["discarded_percent"] = std::string(t[ts::kSyncRecord].text.view());
    j["pat_found"] = patFound;
    j["pat_packets"] = t[ts::kPatRecord].values[kCountValue];
    const std::string_view patPacket = t[ts::kPatRecord].packetDump.view();
    // The TS id is read big-endian from bytes 8 and 9 of the PAT dump, so bytes 0x12 and 0x34 give
    // 0x1234, which is 4660. It needs at least 10 bytes.
    if (patFound && patPacket.size() > kTsIdLowByte)
        j["ts_id"] = static_cast<std::uint8_t>(patPacket[kTsIdHighByte]) * 256 +
                     static_cast<std::uint8_t>(patPacket[kTsIdLowByte]);
    else j["ts_id"] = nullptr;
    j["null_packets"] = nulls;
    // An integer percentage, truncated, with 64-bit intermediate math: 250 null packets of 1000
    // give 25. With no packets it is null, which avoids a division by zero.
    if (packets > 0) j["free_space_percent"] = std::int64_t(nulls) * kPercent / packets;
    else j["free_space_percent"] = nullptr;
    j["b8_packets"] = extra[3];
    j["status"] = sample.analysis.statusText;
    j["report"] = reportLines(sample.analysis);
    return j;
}

void printSample(std::ostream& out, const AnalysedSample& sample) {
    for (const std::string& line : reportLines(sample.analysis)) out << line << '\n';
    // The window shows the report only; a script reading the text must still see when most
    // of the sample was thrown away (datagrams lost or out of order).
    const std::string_view discarded = (*sample.table)[ts::kSyncRecord].text.view();
    // The line appears only when the sync record carries a discarded percentage.
    if (!discarded.empty()) out << "Discarded datagrams: " << discarded << " %\n";
    out << sample.analysis.statusText << '\n';
}

} // namespace tervane::cli
