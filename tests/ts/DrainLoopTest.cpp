// The drain loop of the sampling run and the report of an unusable receiver library.
#include "ts/SamplingRun.h"

#include <gtest/gtest.h>
#include <cstring>
#include <vector>

using namespace tervane::ts;

namespace {

// A receiver that hands out datagrams of the given sizes, each filled with its own index,
// then the final result; it counts the calls.
struct ScriptedReceiver {
    std::vector<std::int32_t> results;
    std::int32_t finalResult = 0;
    std::size_t calls = 0;

    std::int32_t operator()(std::uint8_t* destination, std::uint32_t capacity, std::uint32_t waitMs) {
        EXPECT_EQ(capacity, 2000u);
        EXPECT_EQ(waitMs, 1000u);
        const std::size_t i = calls++;
        if (i >= results.size()) return finalResult;
        const std::int32_t n = results[i];
        if (n > 0) std::memset(destination, static_cast<int>(i + 1), std::min<std::size_t>(std::size_t(n), capacity));
        return n;
    }
};

} // namespace

TEST(DrainLoop, AppendsDatagramsBackToBackUntilTheLibraryEnds) {
    for (const std::int32_t end : {0, -1}) {
        ScriptedReceiver receiver{{1460, 1460, 25}, end};
        std::vector<std::uint8_t> stream(10'000, 0xEE);
        const std::size_t n = drainSample(std::ref(receiver), stream);
        EXPECT_EQ(n, 2945u);
        EXPECT_EQ(receiver.calls, 4u);
        EXPECT_EQ(stream[0], 1);
        EXPECT_EQ(stream[1459], 1);
        EXPECT_EQ(stream[1460], 2);
        EXPECT_EQ(stream[2920], 3);
        EXPECT_EQ(stream[2944], 3);
        EXPECT_EQ(stream[2945], 0xEE);
    }
}

TEST(DrainLoop, StopsAtTheFirstDatagramThatReachesFiveMillionBytes) {
    ScriptedReceiver receiver;
    receiver.results.assign(4000, 1460); // more than the loop may take
    std::vector<std::uint8_t> stream(10'000'000);
    const std::size_t n = drainSample(std::ref(receiver), stream);
    // 3,424 datagrams make 4,999,040 bytes; the 3,425th crosses the mark.
    EXPECT_EQ(n, 3425u * 1460u);
    EXPECT_EQ(receiver.calls, 3425u);
}

TEST(DrainLoop, AMisbehavingLibraryCannotWritePastTheBufferOrTheStream) {
    ScriptedReceiver oversize{{5000}, 0}; // claims more than the buffer holds
    std::vector<std::uint8_t> stream(10'000);
    EXPECT_EQ(drainSample(std::ref(oversize), stream), 2000u);

    ScriptedReceiver filling{{1460, 1460, 1460}, 0};
    std::vector<std::uint8_t> small(3000, 0);
    EXPECT_EQ(drainSample(std::ref(filling), small), 3000u); // the third datagram is cut and ends the loop
    EXPECT_EQ(filling.calls, 3u);
    EXPECT_EQ(small[2999], 3);
}

TEST(ReceiverProblem, NamesWhatIsMissing) {
    EXPECT_EQ(receiverProblemText(true, true, "", "librivulet.so"), "");
    EXPECT_EQ(receiverProblemText(false, false, "", "librivulet.so"), "librivulet.so not found");
    EXPECT_EQ(receiverProblemText(false, false, "librivulet.so not found", "librivulet.so"), "librivulet.so not found");
    EXPECT_EQ(receiverProblemText(true, false, "librivulet.so lacks receive", "librivulet.so"),
              "librivulet.so lacks receive");
    EXPECT_EQ(receiverProblemText(true, false, "", "librivulet.so"), "librivulet.so lacks an entry point");
}
