// The generated stream as the details analysis sees it: healthy by default, each fault switch
// showing on its indicator, and the default rate following the programmed module.

#include "sim/DeviceModel.h"
#include "sim/SimCommandLine.h"
#include "sim/StreamSender.h"
#include "sim/TsSource.h"
#include "ts/DetailsAnalysis.h"
#include "ts/SampleAnalysis.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tervane;

namespace {

// Used both as the source's rate and for the timestamps, so the analysis sees a stream paced
// exactly at 4 Mbit/s.
constexpr std::int64_t kRate = 4'000'000;

struct Result {
    // Held through a unique_ptr, so the table keeps its address when the Result is moved out of
    // sampleOf.
    std::unique_ptr<ts::ReportTable> table = std::make_unique<ts::ReportTable>();
    ts::StreamDetails details;
};

// One second of the generated stream in sampling datagrams stamped at the rate, as the
// sender paces them.
Result sampleOf(sim::StreamOptions options) {
    sim::TsSource source = sim::TsSource::generated(options);
    source.setBitRate(kRate);
    std::vector<std::uint8_t> received;
    std::array<std::uint8_t, sim::kStreamPayloadSize> payload{};
    for (std::uint64_t k = 0; k < 350; ++k) {
        source.fill(payload);
        // Stamp in 25 MHz ticks: each payload byte at 4 Mbit/s lasts 8 x 25,000,000 / 4,000,000 =
        // 50 ticks, so datagram k is stamped at k x kStreamPayloadSize x 50; the product is formed
        // in 64 bits before dividing.
        const auto stamp = static_cast<std::uint32_t>(k * sim::kStreamPayloadSize * 8 * 25'000'000 / kRate);
        // k also serves as the sequence byte, which the cast wraps at 256.
        const auto d = sim::buildStreamDatagram(payload, stamp, static_cast<std::uint8_t>(k));
        received.insert(received.end(), d.begin(), d.end());
    }
    Result r;
    // The sample analysis fills the table; the details analysis then takes the sample, its format
    // and value 4 of the sync record.
    const auto report = ts::analyzeSample(received, *r.table, {"d", "t"});
    r.details = ts::analyzeDetails(report.sample, report.format, (*r.table)[ts::kSyncRecord].values[4]);
    return r;
}

// An id absent from the health list reads as NotDeterminable, so a missing indicator fails an
// expectation of Ok or Error instead of passing it.
ts::IndicatorState stateOf(const ts::StreamDetails& d, const std::string& id) {
    for (const auto& h : d.health)
        if (h.id == id) return h.state;
    return ts::IndicatorState::NotDeterminable;
}

TEST(GeneratedStream, IsHealthyWithAProgrammeAServiceAndPcrEvery30ms) {
    const Result r = sampleOf({});
    // Every indicator must be Ok; a failing one prints its id and name.
    for (const auto& h : r.details.health) EXPECT_EQ(h.state, ts::IndicatorState::Ok) << h.id << " " << h.name;
    ASSERT_EQ(r.details.programs.size(), 1u);
    EXPECT_EQ(r.details.programs[0].pcrPid, sim::kVideoPid);
    ASSERT_EQ(r.details.services.size(), 1u);
    EXPECT_EQ(r.details.services[0].serviceName, sim::kServiceName);
    EXPECT_EQ(r.details.services[0].providerName, sim::kProviderName);
    ASSERT_EQ(r.details.pcr.size(), 1u);
    EXPECT_TRUE(r.details.pcr[0].determinable);
    // The stamps follow kRate exactly, so the PCR offset must stay within 0.5 ppm of zero.
    EXPECT_NEAR(r.details.pcr[0].offsetPpm, 0.0, 0.5);
    for (const auto& p : r.details.pids) {
        if (p.pid == sim::kVideoPid) {
            EXPECT_NEAR(*p.maxPcrIntervalMs, 30.0, 2.0); // behind tables or nulls
        }
    }
}

TEST(GeneratedStream, EachFaultSwitchShowsOnItsIndicator) {
    // Runs each switch through the command-line parser and keeps only the stream options it
    // yields.
    const auto options = [](std::vector<std::string> args) { return sim::parseSimCommandLine(args).options.stream; };
    EXPECT_EQ(stateOf(sampleOf(options({"--cc-errors", "500"})).details, "1.4"), ts::IndicatorState::Error);
    EXPECT_EQ(stateOf(sampleOf(options({"--no-pat"})).details, "1.3"), ts::IndicatorState::Error);
    const Result crc = sampleOf(options({"--bad-crc"}));
    EXPECT_EQ(stateOf(crc.details, "2.2"), ts::IndicatorState::Error);
    // With bad CRCs the service table is not accepted, so no service is reported.
    EXPECT_TRUE(crc.details.services.empty());
    const Result jitter = sampleOf(options({"--pcr-jitter", "200"}));
    ASSERT_EQ(jitter.details.pcr.size(), 1u);
    EXPECT_GT(jitter.details.pcr[0].maxDeviationUs, 100.0);
    EXPECT_LT(jitter.details.pcr[0].maxDeviationUs, 400.0);
    // Jitter of 200 must show a maximum deviation between 100 and 400 us, while every health
    // indicator stays Ok.
    for (const auto& h : jitter.details.health) EXPECT_EQ(h.state, ts::IndicatorState::Ok) << h.id;
}

TEST(GeneratedStream, DefaultRateIsWhatTheProgrammedModuleCarries) {
    // Factory settings: 64QAM at 6900 kS/s carry 6,900,000 x 6 x 188 / 204 bit/s.
    const sim::DeviceModel model(sim::SimOptions{});
    // 6,900,000 x 6 x 188 / 204 = 38,152,941.17, which comes out truncated to 38,152,941.
    EXPECT_EQ(sim::programmedStreamBitRate(model.programmedBlock(1)), 38'152'941);
    // With no programmed block, or with a constellation code the rate calculation does not know,
    // the rate is 0.
    EXPECT_EQ(sim::programmedStreamBitRate(std::nullopt), 0);
    sim::ModuleBlock unknown = *model.programmedBlock(1);
    unknown[5] = 0x07; // no such constellation
    EXPECT_EQ(sim::programmedStreamBitRate(unknown), 0);
    // The stream options default to the programmed rate constant rather than a fixed number.
    EXPECT_EQ(sim::SimOptions{}.stream.bitRate, sim::kProgrammedBitRate);
}

} // namespace
