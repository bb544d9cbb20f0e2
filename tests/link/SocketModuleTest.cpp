// The socket module's device session on real UDP sockets on 127.0.0.1: sending, the receive
// dispatch in every operation state, and the sampling server's 25-byte answer.
#include "link/ControllerAddress.h"
#include "link/ui/TFormRA.h"
#include "link/ui/VerifiedProgramming.h"
#include "support/FormsFixture.h"

#include <QAction>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

#include <array>
#include <functional>

using namespace tervane;
using link::ControlExchange;
using link::OperationState;
using link::TFormRA;
using link::ui::Server;
using testsupport::processEventsFor;
using testsupport::processEventsUntil;

namespace {

// A peer on 127.0.0.1 that plays the controller.
class Peer {
public:
    // Port 0 lets the system choose a free loopback port, and port() reports it so the fixture can
    // point the window's address there.
    Peer() { socket.bind(QHostAddress::LocalHost, 0); }
    std::uint16_t port() const { return socket.localPort(); }
    void sendToWindow(const QByteArray& bytes) {
        // Sends to the window's fixed local port, which is where the session's servers receive.
        socket.writeDatagram(bytes, QHostAddress::LocalHost, link::kLocalPort);
    }
    QByteArray receive(int timeoutMs) {
        // Pumps the event loop until a datagram is waiting; on timeout it returns an empty array.
        if (!processEventsUntil([this] { return socket.hasPendingDatagrams(); }, timeoutMs)) return {};
        return socket.receiveDatagram().data();
    }
    QUdpSocket socket;
};

// Callers pass at least six, so the head fully replaces the first fill bytes.
QByteArray answer(int size, char fill = 'x') {
    QByteArray bytes(size, fill);
    bytes.replace(0, 6, "QV-Net");
    return bytes;
}

} // namespace

class SocketModuleTest : public testsupport::FormsTest {
protected:
    // Every session send then goes to the peer's port on 127.0.0.1.
    void SetUp() override {
        FormsTest::SetUp();
        formRA = windows->FormRA;
        session = &formRA->session();
        pointAtLocalhost(peer.port());
    }
    // Starts a command and its wait as a sender does (without sending), then lets the peer answer.
    template <typename Start>
    void awaitAnswer(Start start) {
        // start sets the exchange state, activate opens the control server, and armWait runs the
        // command's timer. Nothing is sent, so the peer's datagram is the only input.
        const link::CommandStart command = start(session->exchange());
        ASSERT_TRUE(session->activate(Server::Control));
        session->armWait(command.timer, command.waitMs);
    }
    // Reports the size of the last datagram the session recorded for that server; 0 means nothing
    // was taken.
    std::int64_t answerLength(Server server = Server::Control) const { return session->answerLength(server); }

    TFormRA* formRA = nullptr;
    link::ui::DeviceSession* session = nullptr;
    Peer peer;
};

TEST_F(SocketModuleTest, SendsTheDatagramToTheControllerFromTheFixedLocalPort) {
    formQ->UpDown_IP_Address_Lepteto(); // builds the address
    ASSERT_TRUE(
        session->send(Server::Control, link::buildQueryDatagram(), formQ->state().controllerAddress, peer.port()));
    ASSERT_TRUE(processEventsUntil([&] { return peer.socket.hasPendingDatagrams(); }, 2000));
    const QNetworkDatagram d = peer.socket.receiveDatagram();
    EXPECT_EQ(d.data(), QByteArray("QV-Net"));
    // The datagram leaves from port 56789, and sending leaves the control server active.
    EXPECT_EQ(d.senderPort(), 56789);
    EXPECT_TRUE(session->isActive(Server::Control));
}

TEST_F(SocketModuleTest, AnUnusableAddressIsASendFailure) {
    // Both an address with a non-numeric octet and an empty address make send return false.
    EXPECT_FALSE(session->send(Server::Control, link::buildQueryDatagram(), "192.168.1.x7", peer.port()));
    EXPECT_FALSE(session->send(Server::Control, link::buildQueryDatagram(), "", peer.port()));
}

TEST_F(SocketModuleTest, QueryAnswerIsCopiedAndShortensTimer1To200) {
    awaitAnswer([](ControlExchange& e) { return e.startQuery(); });
    peer.sendToWindow(answer(25));
    // After the copy, Timer1 has been cut to 200 ms and still runs, and the buffer holds the 25
    // bytes as sent.
    ASSERT_TRUE(processEventsUntil([&] { return answerLength() != 0; }, 2000));
    EXPECT_EQ(answerLength(), 25);
    EXPECT_EQ(formQ->Timer1->interval(), 200);
    EXPECT_TRUE(formQ->Timer1->isActive());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(formRA->replyBuffer.bytes().data()), 25), answer(25));
    // Stopped so the wait cannot fire into the rest of the test.
    formQ->Timer1->stop();
}

TEST_F(SocketModuleTest, InputSelectorFirstStepShortensTimer1To20AndLaterStepsKeepIt) {
    awaitAnswer([](ControlExchange& e) { return e.startInputSelector(1); });
    peer.sendToWindow(answer(25));
    ASSERT_TRUE(processEventsUntil([&] { return answerLength() != 0; }, 2000));
    EXPECT_EQ(formQ->Timer1->interval(), 20);
    formQ->Timer1->stop();
    // Step 2 follows from step 1's reply once its wait ends; TS off and the store start afresh.
    const link::ExchangeOutcome step1 = session->finishWait(link::AnswerTimer::Timer1, 2);
    ASSERT_TRUE(step1.followUp.has_value());
    const link::CommandStart step2 = *step1.followUp;
    using StartFn = std::function<link::CommandStart(ControlExchange&)>;
    for (const StartFn& start :
         {StartFn([&](ControlExchange&) { return step2; }), StartFn([](ControlExchange& e) { return e.startTsOff(); }),
          StartFn([](ControlExchange& e) { return e.startStoreOutputSelector(); })}) {
        awaitAnswer(start);
        peer.sendToWindow(answer(30));
        ASSERT_TRUE(processEventsUntil([&] { return answerLength() != 0; }, 2000));
        EXPECT_EQ(answerLength(), 30);
        // For these commands Timer1 keeps 300 ms, and a 30-byte answer is still recorded.
        EXPECT_EQ(formQ->Timer1->interval(), 300);
        formQ->Timer1->stop();
    }
}

TEST_F(SocketModuleTest, ReadAndLoadAnswersAdvanceTheStateOnceAndDuplicatesAreIgnored) {
    // The verification read after programming is tested on its own.
    link::ui::verifiedProgramming(*formQ).action()->setChecked(false);
    using StartFn = std::function<link::CommandStart(ControlExchange&)>;
    // Zero-filled, 1000 bytes, the size Load Data frames.
    const std::array<std::uint8_t, 1000> image{};
    for (auto [start, answered, size] :
         {std::tuple{StartFn([](ControlExchange& e) { return e.startReadData(); }), OperationState::ReadDataAnswered,
                     1032},
          std::tuple{StartFn([&](ControlExchange& e) { return e.startLoadData(1, image); }),
                     OperationState::LoadDataAnswered, 25}}) {
        awaitAnswer(start);
        peer.sendToWindow(answer(size, 'a'));
        // Each answer moves the state on once. Timer4 is cut to 20 ms, and the recorded length is
        // the answer's own.
        ASSERT_TRUE(processEventsUntil([&] { return session->operationState() == answered; }, 2000));
        EXPECT_EQ(answerLength(), size);
        EXPECT_EQ(formQ->Timer4->interval(), 20);
        // A duplicate is neither copied nor counted.
        peer.sendToWindow(answer(7, 'b'));
        processEventsFor(100);
        EXPECT_EQ(answerLength(), size);
        // Byte 6 is still the first fill letter 'a' of the accepted answer, so the 7-byte 'b'
        // answer was not copied.
        EXPECT_EQ(formRA->replyBuffer.bytes()[6], 'a');
        formQ->Timer4->stop();
    }
}

TEST_F(SocketModuleTest, AnswersInIdleOrResetAreDropped) {
    // Both without any command and during a reset, an arriving answer leaves the recorded length
    // at 0.
    for (const bool reset : {false, true}) {
        // Idle: nothing was ever started, though a wait runs.
        if (reset) awaitAnswer([](ControlExchange& e) { return e.startReset(); });
        else {
            ASSERT_TRUE(session->activate(Server::Control));
            session->armWait(link::AnswerTimer::Timer1, 300);
        }
        peer.sendToWindow(answer(25));
        processEventsFor(100);
        EXPECT_EQ(answerLength(), 0);
        formQ->Timer1->stop();
    }
}

TEST_F(SocketModuleTest, ALateAnswerIsLostOnceTheServerIsInactive) {
    awaitAnswer([](ControlExchange& e) { return e.startQuery(); });
    // With the server inactive, the answer is not received at all.
    session->deactivate(Server::Control);
    peer.sendToWindow(answer(25));
    processEventsFor(100);
    EXPECT_EQ(answerLength(), 0);
    formQ->Timer1->stop();
}

TEST_F(SocketModuleTest, OnlyA25ByteAnswerWithTheHeadOnTheSamplingServerSignalsTheAnswerEvent) {
    ASSERT_TRUE(session->activate(Server::Sampling));
    // Activating the sampling server closes the control one, since both use the same local port.
    EXPECT_FALSE(session->isActive(Server::Control)); // one local port, one server at a time
    // Wrong sizes are recorded but never raise the event; a 25-byte answer without the head also
    // leaves it clear.
    for (int size : {24, 26}) {
        peer.sendToWindow(QByteArray(size, 'z'));
        ASSERT_TRUE(processEventsUntil([&] { return answerLength(Server::Sampling) == size; }, 2000));
        EXPECT_FALSE(formRA->answerEvent.isSet());
    }
    // The right size without the controller's head records its size and is no answer.
    peer.sendToWindow(QByteArray(25, 'z'));
    ASSERT_TRUE(processEventsUntil([&] { return answerLength(Server::Sampling) == 25; }, 2000));
    EXPECT_FALSE(formRA->answerEvent.isSet());
    peer.sendToWindow(answer(25));
    ASSERT_TRUE(processEventsUntil([&] { return formRA->answerEvent.isSet(); }, 2000));
    EXPECT_EQ(answerLength(Server::Sampling), 25);
    // A zero-length wait returns true for the set event and clears it.
    EXPECT_TRUE(formRA->answerEvent.wait(std::chrono::milliseconds(0)));
    EXPECT_FALSE(formRA->answerEvent.isSet()); // auto-reset
}

TEST_F(SocketModuleTest, CreationPreparesTheStreamsAndTheReplyBuffer) {
    // The sample stream is sized at 10,000,000 bytes, the trailer stream at 500,000 and the reply
    // buffer at 6400. The form starts hidden.
    EXPECT_EQ(formRA->sampleStream.size(), 10'000'000u);
    EXPECT_EQ(formRA->trailerStream.size(), 500'000u);
    EXPECT_EQ(formRA->replyBuffer.bytes().size(), 6400u);
    EXPECT_TRUE(formRA->isHidden());
}
