#include "cli/SampleCommand.h"

#include "cli/CommandContext.h"
#include "cli/DetailsOutput.h"
#include "cli/DeviceOutput.h"
#include "cli/ExitStatus.h"
#include "cli/JsonOutput.h"
#include "cli/SampleOutput.h"
#include "common/AtomicFile.h"
#include "ts/SamplingRun.h"

#include <algorithm>
#include <chrono>

namespace tervane::cli {

namespace {
using Clock = std::chrono::steady_clock;
constexpr std::size_t kSampleLimit = 5'000'000; // bytes: the run stops at or beyond this
constexpr int kSampleTimeLimitMs = 1000;        // after the receiver started
constexpr int kQuietLimitMs = 1000;             // without a datagram
constexpr std::size_t kSlotSize = 2000;         // a longer datagram is cut, as the receiver's slots do

std::vector<std::uint8_t> receiveStream(BlockingUdpSocket& socket) {
    std::vector<std::uint8_t> sample;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kSampleTimeLimitMs);
    while (sample.size() < kSampleLimit) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        const auto datagram = socket.receive(std::min(left, std::chrono::milliseconds(kQuietLimitMs)));
        if (!datagram) break;
        const std::size_t n = std::min(datagram->bytes.size(), kSlotSize);
        sample.insert(sample.end(), datagram->bytes.begin(), datagram->bytes.begin() + static_cast<std::ptrdiff_t>(n));
    }
    return sample;
}
} // namespace

int SampleCommand::run(CommandContext& context) {
    ControlLink link = makeControlLink(context);
    const std::uint16_t streamPort = context.streamPort();
    const std::string bindAddress = bindAddressFor(context.controllerAddress());
    BlockingUdpSocket stream(context.trace());
    std::string error;
    // On its own port the stream socket is bound first, so no datagram is lost; on the answer
    // port it can only be bound once the handshake has released that port, as in the window.
    const bool sharedPort = streamPort == context.options().localPort;
    if (!sharedPort && !stream.open(bindAddress, streamPort, error))
        return context.fail(kExitLocalFailure, error + "; give a free --ts-port");

    bool answered = false;
    const ExchangeResult start =
        link.samplingHandshake(link::buildStartSamplingDatagram(streamPort), ts::kSamplingAnswerWaitMs, answered);
    if (start.localFailure)
        return context.fail(kExitLocalFailure, std::string(ts::kCannotConnect) + " (" + start.error + ")");
    // The start went out: whatever happens next, the device is told to stop, or it would keep
    // streaming. The stop answer is not checked, as in the window.
    auto sendStop = [&] {
        bool stopped = false;
        (void)link.samplingHandshake(link::buildStopSamplingDatagram(), ts::kSamplingAnswerWaitMs, stopped);
    };
    if (!answered) {
        sendStop();
        return failNoAnswer(context, link::kNoAnswerText);
    }
    if (sharedPort && !stream.open(bindAddress, streamPort, error)) {
        sendStop();
        return context.fail(kExitLocalFailure, error + "; give a free --ts-port");
    }
    const std::vector<std::uint8_t> sample = receiveStream(stream);
    stream.close();
    sendStop();

    if (context.arguments().saveFile) {
        const common::WriteResult written = common::writeFileAtomically(*context.arguments().saveFile, sample);
        if (!written.ok)
            return context.fail(kExitLocalFailure, "cannot write " + *context.arguments().saveFile + ": " +
                                                       written.error + "; choose another --save file");
        context.noteFileChanged(*context.arguments().saveFile);
    }
    const AnalysedSample analysed = analyseSample(sample);
    return reportSample(context, analysed);
}

} // namespace tervane::cli
