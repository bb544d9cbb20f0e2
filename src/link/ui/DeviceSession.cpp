#include "link/ui/DeviceSession.h"

#include "link/AnswerChecks.h"
#include "link/ControllerAddress.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace tervane::link::ui {
namespace {
// A burst never keeps the GUI thread in one read handler for long.
constexpr int kMaxDatagramsPerRead = 256;

std::span<const std::uint8_t> bytesOf(const QByteArray& data) {
    return {reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())};
}

// The operating system's text for the socket's last error where Qt names its cause, so the
// window says what the command line and the system's tools say.
QString systemWords(const QUdpSocket& socket) {
    int error = 0;
    switch (socket.error()) {
    case QAbstractSocket::AddressInUseError: error = EADDRINUSE; break;
    case QAbstractSocket::SocketAccessError: error = EACCES; break;
    case QAbstractSocket::SocketAddressNotAvailableError: error = EADDRNOTAVAIL; break;
    case QAbstractSocket::SocketResourceError: error = ENOBUFS; break;
    case QAbstractSocket::NetworkError: error = ENETUNREACH; break;
    default: return socket.errorString();
    }
    return QString::fromLocal8Bit(std::strerror(error));
}
} // namespace

DeviceSession::DeviceSession(QTimer& timer1, QTimer& timer4, QObject* parent)
    : QObject(parent), m_timer1(timer1), m_timer4(timer4), m_localPort(kLocalPort) {
    setObjectName("DeviceSession");
    m_samplingServer = new QUdpSocket(this);
    m_samplingServer->setObjectName("IdUDPServer1");
    m_controlServer = new QUdpSocket(this);
    m_controlServer->setObjectName("IdUDPServer2");
    connect(m_samplingServer, &QUdpSocket::readyRead, this, &DeviceSession::readSamplingServer);
    connect(m_controlServer, &QUdpSocket::readyRead, this, &DeviceSession::readControlServer);
}

DeviceSession::~DeviceSession() {
    deactivate(Server::Sampling);
    deactivate(Server::Control);
}

bool DeviceSession::activate(Server which) {
    if (isActive(which)) return true;
    // Both servers share the one local port: the other one must let go of it first.
    deactivate(which == Server::Sampling ? Server::Control : Server::Sampling);
    // Exclusive: a second program on the port would otherwise take some of our answers.
    return server(which).bind(QHostAddress::AnyIPv4, m_localPort, QAbstractSocket::DontShareAddress);
}

void DeviceSession::deactivate(Server which) {
    QUdpSocket& socket = server(which);
    if (socket.state() != QAbstractSocket::UnconnectedState) socket.close();
}

bool DeviceSession::isActive(Server which) const { return server(which).state() == QAbstractSocket::BoundState; }

std::int64_t DeviceSession::answerLength(Server which) const {
    return which == Server::Sampling ? m_samplingAnswerLength : static_cast<std::int64_t>(m_reply.length());
}

bool DeviceSession::send(Server which, const Datagram& datagram, const std::string& address, std::uint16_t port) {
    // A length of 0 when the wait ends means that nothing came.
    if (which == Server::Sampling) m_samplingAnswerLength = 0;
    else m_reply.clearLength();
    m_localSendFailure.clear();
    QHostAddress destination;
    if (!destination.setAddress(QString::fromStdString(address)) ||
        destination.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    // Under test the window may only talk to this machine, whatever a test forgot to set.
    static const bool loopbackOnly = qEnvironmentVariableIsSet("TERVANE_LOOPBACK_ONLY");
    if (loopbackOnly && !destination.isLoopback()) return false;
    QUdpSocket& socket = server(which);
    if (!activate(which)) {
        m_localSendFailure = QStringLiteral("Local UDP port %1: %2").arg(m_localPort).arg(systemWords(socket));
        return false;
    }
    const qint64 written = socket.writeDatagram(reinterpret_cast<const char*>(datagram.data()),
                                                static_cast<qint64>(datagram.size()), destination, port);
    if (written != static_cast<qint64>(datagram.size())) {
        m_localSendFailure = systemWords(socket);
        return false;
    }
    return true;
}

void DeviceSession::armWait(AnswerTimer which, int intervalMs) {
    m_waiting[index(which)] = true;
    waitTimers().start(timer(which), intervalMs);
}

ExchangeOutcome DeviceSession::finishWait(AnswerTimer which, std::uint8_t inputMask) {
    m_waiting[index(which)] = false;
    ExchangeOutcome outcome = m_exchange.timerFired(which, inputMask);
    if (outcome.releaseServer) deactivate(Server::Control);
    emit waitOver(which, outcome);
    return outcome;
}

Arrival DeviceSession::takeAnswer(std::span<const std::uint8_t> datagram) {
    // Whatever comes when no wait runs for it is a late or stray datagram: the timer that would
    // judge it has already reported.
    const std::optional<AnswerTimer> judge = m_exchange.awaitingTimer();
    if (!judge || !m_waiting[index(*judge)]) return {};
    const Arrival arrival = m_exchange.arrive(datagram);
    if (!arrival.accepted) return arrival;
    if (arrival.shortenedWaitMs) waitTimers().setInterval(timer(arrival.timer), *arrival.shortenedWaitMs);
    emit answerTaken(arrival.timer, static_cast<qsizetype>(datagram.size()));
    return arrival;
}

void DeviceSession::readControlServer() {
    for (int i = 0; i < kMaxDatagramsPerRead && m_controlServer->hasPendingDatagrams(); ++i) {
        const QByteArray data = m_controlServer->receiveDatagram().data();
        (void)takeAnswer(bytesOf(data));
    }
}

void DeviceSession::readSamplingServer() {
    for (int i = 0; i < kMaxDatagramsPerRead && m_samplingServer->hasPendingDatagrams(); ++i) {
        const QByteArray data = m_samplingServer->receiveDatagram().data();
        m_samplingAnswerLength = data.size();
        // The answer ends the handshake: stream datagrams queued behind it must not overwrite
        // its size before the sampling run reads it. A datagram of the right size without the
        // controller's head is no answer.
        if (isSamplingAnswer(bytesOf(data))) {
            m_answerEvent.set();
            emit samplingAnswered();
            break;
        }
    }
}

bool DeviceSession::waitForSamplingAnswer(int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!m_answerEvent.isSet()) {
        const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (remaining.count() <= 0 || !isActive(Server::Sampling)) break;
        // readyRead runs the read handler inside the wait. False means time-out or a socket
        // error: give up.
        if (!m_samplingServer->waitForReadyRead(static_cast<int>(remaining.count()))) break;
        // Datagrams that came without a signal of their own; never once the answer is in,
        // as the stream's datagrams queued behind it would overwrite its size.
        if (!m_answerEvent.isSet()) readSamplingServer();
    }
    return m_answerEvent.wait(std::chrono::milliseconds(0));
}

} // namespace tervane::link::ui
