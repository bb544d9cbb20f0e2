// Every datagram the window sends, as the simulated controller received it, against vectors
// written by hand from the controller's command table.
#include "app/ui/Controllers.h"
#include "link/ui/LinkWindowTest.h"
#include "link/ui/VerifiedProgramming.h"
#include "support/DocumentedDatagrams.h"
#include <QAction>

#include <QPushButton>
#include <QToolButton>

namespace tervane::testsupport {
namespace {

class CommandBytesTest : public LinkWindowTest {
protected:
    sim::SimOptions simOptions() const override {
        sim::SimOptions o;
        o.typeCode = 324; // quad: the input selector buttons are enabled
        return o;
    }
};

const Bytes kQuery = queryRequest();
const Bytes kReset = resetRequest();
const Bytes kReadData = readDataRequest();
const Bytes kStore = storeRequest();
const Bytes kTsOff = tsOffRequest();

TEST_F(CommandBytesTest, EveryCommandGoesOutAsTabled) {
    ASSERT_TRUE(query());
    formQ->SpeedButton15->click(); // input 3
    ASSERT_TRUE(peer->waitForReceived(3));
    ASSERT_TRUE(waitIdle(formQ->Timer1));
    formQ->SpeedButton17->click();
    ASSERT_TRUE(waitIdle(formQ->Timer1));
    formQ->Button5->click();
    ASSERT_TRUE(waitIdle(formQ->Timer1));
    // The read button comes back once the activity LED went off.
    ASSERT_TRUE(processEventsUntil([this] { return formQ->Button10->isEnabled(); }, 2000));
    formQ->Button10->click();
    ASSERT_TRUE(waitIdle(formQ->Timer4));

    const std::vector<Bytes> expected = {kQuery, selectStep1(4), selectStep2(4), kStore, kTsOff, kReadData};
    EXPECT_EQ(peer->received(), expected);
    EXPECT_EQ(peer->device().inputMask(), 4);
}

TEST_F(CommandBytesTest, LoadDataCarriesTheModuleAndTheWholeImage) {
    // The verification read after programming is tested on its own.
    link::ui::verifiedProgramming(*formQ).action()->setChecked(false);
    for (std::size_t i = 0; i < formQ->state().programImage.size(); ++i)
        formQ->state().programImage[i] = static_cast<std::uint8_t>(i * 7 + 3);
    formQ->state().currentModule = 3;
    formQ->controllers().link->sendLoadData(); // the image as set, not built from the editors
    ASSERT_TRUE(peer->waitForReceived(1));

    Bytes expected = loadDataHead(3);
    ASSERT_EQ(expected.size(), 42u);
    for (std::size_t i = 0; i < 1000; ++i) expected.push_back(static_cast<std::uint8_t>(i * 7 + 3));
    ASSERT_FALSE(peer->received().empty());
    EXPECT_EQ(peer->received().front(), expected);
    ASSERT_TRUE(waitIdle(formQ->Timer4));
    EXPECT_EQ(statusLine(), "Device Programming process succesfully finished.");
}

} // namespace
} // namespace tervane::testsupport
