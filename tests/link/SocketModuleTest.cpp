// The socket module on real UDP sockets on 127.0.0.1: sending, the receive dispatch in every
// operation state, and the sampling server's 25-byte answer.
#include "link/ControllerAddress.h"
#include "link/ui/TFormRA.h"
#include "link/ui/VerifiedProgramming.h"
#include "support/FormsFixture.h"

#include <QAction>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

using namespace tervane;
using link::OperationState;
using link::TFormRA;
using testsupport::processEventsFor;
using testsupport::processEventsUntil;

namespace {

// A peer on 127.0.0.1 that plays the controller.
class Peer {
public:
    Peer() { socket.bind(QHostAddress::LocalHost, 0); }
    std::uint16_t port() const { return socket.localPort(); }
    void sendToWindow(const QByteArray& bytes) {
        socket.writeDatagram(bytes, QHostAddress::LocalHost, link::kLocalPort);
    }
    QByteArray receive(int timeoutMs) {
        if (!processEventsUntil([this] { return socket.hasPendingDatagrams(); }, timeoutMs)) return {};
        return socket.receiveDatagram().data();
    }
    QUdpSocket socket;
};

QByteArray answer(int size, char fill = 'x') {
    QByteArray bytes(size, fill);
    bytes.replace(0, 6, "QV-Net");
    return bytes;
}

} // namespace

class SocketModuleTest : public testsupport::FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        formRA = windows->FormRA;
        pointAtLocalhost(peer.port());
    }
    // Arms the window as a sender does, then lets the peer answer.
    void awaitAnswer(OperationState state, QTimer* timer, int intervalMs) {
        formQ->state().operationState = state;
        formRA->setAnswerLength(formRA->IdUDPServer2, 0);
        ASSERT_TRUE(formRA->activate(formRA->IdUDPServer2));
        timer->setInterval(intervalMs);
        timer->start();
    }

    TFormRA* formRA = nullptr;
    Peer peer;
};

TEST_F(SocketModuleTest, SendsTheDatagramToTheControllerFromTheFixedLocalPort) {
    formQ->buildAddress();
    ASSERT_TRUE(formRA->send(formRA->IdUDPServer2, link::buildQueryDatagram(), formQ->state().controllerAddress, peer.port()));
    ASSERT_TRUE(processEventsUntil([&] { return peer.socket.hasPendingDatagrams(); }, 2000));
    const QNetworkDatagram d = peer.socket.receiveDatagram();
    EXPECT_EQ(d.data(), QByteArray("QV-Net"));
    EXPECT_EQ(d.senderPort(), 56789);
    EXPECT_TRUE(formRA->isActive(formRA->IdUDPServer2));
}

TEST_F(SocketModuleTest, AnUnusableAddressIsASendFailure) {
    EXPECT_FALSE(formRA->send(formRA->IdUDPServer2, link::buildQueryDatagram(), "192.168.1.x7", peer.port()));
    EXPECT_FALSE(formRA->send(formRA->IdUDPServer2, link::buildQueryDatagram(), "", peer.port()));
}

TEST_F(SocketModuleTest, QueryAnswerIsCopiedAndShortensTimer1To200) {
    awaitAnswer(OperationState::Query, formQ->Timer1, 500);
    peer.sendToWindow(answer(25));
    ASSERT_TRUE(processEventsUntil([&] { return formRA->answerLength(formRA->IdUDPServer2) != 0; }, 2000));
    EXPECT_EQ(formRA->answerLength(formRA->IdUDPServer2), 25);
    EXPECT_EQ(formQ->Timer1->interval(), 200);
    EXPECT_TRUE(formQ->Timer1->isActive());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(formRA->replyBuffer.bytes().data()), 25), answer(25));
    formQ->Timer1->stop();
}

TEST_F(SocketModuleTest, InputSelectorFirstStepShortensTimer1To20AndLaterStepsKeepIt) {
    awaitAnswer(OperationState::InputSelectorStep1, formQ->Timer1, 300);
    peer.sendToWindow(answer(25));
    ASSERT_TRUE(processEventsUntil([&] { return formRA->answerLength(formRA->IdUDPServer2) != 0; }, 2000));
    EXPECT_EQ(formQ->Timer1->interval(), 20);
    formQ->Timer1->stop();
    for (OperationState s : {OperationState::InputSelectorStep2, OperationState::TsOff,
                             OperationState::StoreOutputSelector}) {
        awaitAnswer(s, formQ->Timer1, 300);
        peer.sendToWindow(answer(30));
        ASSERT_TRUE(processEventsUntil([&] { return formRA->answerLength(formRA->IdUDPServer2) != 0; }, 2000));
        EXPECT_EQ(formRA->answerLength(formRA->IdUDPServer2), 30);
        EXPECT_EQ(formQ->Timer1->interval(), 300);
        formQ->Timer1->stop();
    }
}

TEST_F(SocketModuleTest, ReadAndLoadAnswersAdvanceTheStateOnceAndDuplicatesAreIgnored) {
    // The verification read after programming is tested on its own.
    link::ui::verifiedProgramming(*formQ).action()->setChecked(false);
    for (auto [sent, answered, size] : {std::tuple{OperationState::ReadDataSent, OperationState::ReadDataAnswered, 1032},
                                        std::tuple{OperationState::LoadDataSent, OperationState::LoadDataAnswered, 25}}) {
        awaitAnswer(sent, formQ->Timer4, 300);
        peer.sendToWindow(answer(size, 'a'));
        ASSERT_TRUE(processEventsUntil([&] { return formQ->state().operationState == answered; }, 2000));
        EXPECT_EQ(formRA->answerLength(formRA->IdUDPServer2), size);
        EXPECT_EQ(formQ->Timer4->interval(), 20);
        // A duplicate is neither copied nor counted.
        peer.sendToWindow(answer(7, 'b'));
        processEventsFor(100);
        EXPECT_EQ(formRA->answerLength(formRA->IdUDPServer2), size);
        EXPECT_EQ(formRA->replyBuffer.bytes()[6], 'a');
        formQ->Timer4->stop();
    }
}

TEST_F(SocketModuleTest, AnswersInIdleOrResetAreDropped) {
    for (OperationState s : {OperationState::Idle, OperationState::Reset}) {
        awaitAnswer(s, formQ->Timer1, 300);
        peer.sendToWindow(answer(25));
        processEventsFor(100);
        EXPECT_EQ(formRA->answerLength(formRA->IdUDPServer2), 0);
        formQ->Timer1->stop();
    }
}

TEST_F(SocketModuleTest, ALateAnswerIsLostOnceTheServerIsInactive) {
    awaitAnswer(OperationState::Query, formQ->Timer1, 300);
    formRA->deactivate(formRA->IdUDPServer2);
    peer.sendToWindow(answer(25));
    processEventsFor(100);
    EXPECT_EQ(formRA->answerLength(formRA->IdUDPServer2), 0);
    formQ->Timer1->stop();
}

TEST_F(SocketModuleTest, OnlyA25ByteDatagramOnTheSamplingServerSignalsTheAnswerEvent) {
    ASSERT_TRUE(formRA->activate(formRA->IdUDPServer1));
    EXPECT_FALSE(formRA->isActive(formRA->IdUDPServer2)); // one local port, one server at a time
    for (int size : {24, 26}) {
        peer.sendToWindow(QByteArray(size, 'z'));
        ASSERT_TRUE(processEventsUntil([&] { return formRA->answerLength(formRA->IdUDPServer1) == size; }, 2000));
        EXPECT_FALSE(formRA->answerEvent.isSet());
    }
    peer.sendToWindow(QByteArray(25, 'z'));
    ASSERT_TRUE(processEventsUntil([&] { return formRA->answerLength(formRA->IdUDPServer1) == 25; }, 2000));
    EXPECT_TRUE(formRA->answerEvent.wait(std::chrono::milliseconds(0)));
    EXPECT_FALSE(formRA->answerEvent.isSet()); // auto-reset
}

TEST_F(SocketModuleTest, CreationPreparesTheStreamsAndTheReplyBuffer) {
    EXPECT_EQ(formRA->sampleStream.size(), 10'000'000u);
    EXPECT_EQ(formRA->trailerStream.size(), 500'000u);
    EXPECT_EQ(formRA->replyBuffer.bytes().size(), 6400u);
    EXPECT_TRUE(formRA->isHidden());
}
