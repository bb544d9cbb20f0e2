#include "link/ui/TFormRA.h"

#include "app/ui/TFormQ.h"
#include "app/ui/WindowState.h"
#include "link/ControllerAddress.h"
#include "link/AnswerChecks.h"
#include "link/ControlExchange.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>
#include <QVariant>

#include <cerrno>
#include <cstring>

namespace tervane::link {
namespace {
// A burst never keeps the GUI thread in one read handler for long.
constexpr int kMaxDatagramsPerRead = 256;
} // namespace

TFormRA::TFormRA(app::TFormQ& formQ) : m_formQ(formQ), m_localPort(kLocalPort) {
    setObjectName("FormRA");
    FormRA_OnCreate();
}

TFormRA::~TFormRA() {
    deactivate(IdUDPServer1);
    deactivate(IdUDPServer2);
    sampleStream = {};
    trailerStream = {};
    rivulet.unload();
}

void TFormRA::FormRA_OnCreate() {
    hide();
    sampleStream.assign(kSampleStreamSize, 0);
    trailerStream.assign(kTrailerStreamSize, 0);
    rivulet.load(QCoreApplication::applicationDirPath().toStdString());

    IdUDPServer1 = new QUdpSocket(this);
    IdUDPServer1->setObjectName("IdUDPServer1");
    IdUDPServer2 = new QUdpSocket(this);
    IdUDPServer2->setObjectName("IdUDPServer2");
    setAnswerLength(IdUDPServer1, 0);
    setAnswerLength(IdUDPServer2, 0);
    connect(IdUDPServer1, &QUdpSocket::readyRead, this, &TFormRA::UDPServer1_OnRead);
    connect(IdUDPServer2, &QUdpSocket::readyRead, this, &TFormRA::IdUDPServer2UDPRead);
}

namespace {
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

std::int64_t TFormRA::answerLength(const QUdpSocket* server) const {
    return server == IdUDPServer1 ? m_server1AnswerLength : m_server2AnswerLength;
}

void TFormRA::setAnswerLength(const QUdpSocket* server, std::int64_t value) {
    (server == IdUDPServer1 ? m_server1AnswerLength : m_server2AnswerLength) = value;
}

bool TFormRA::activate(QUdpSocket* server) {
    if (isActive(server)) return true;
    // Both servers share the one local port: the other one must let go of it first.
    QUdpSocket* other = server == IdUDPServer1 ? IdUDPServer2 : IdUDPServer1;
    deactivate(other);
    // Exclusive: a second program on the port would otherwise take some of our answers.
    return server->bind(QHostAddress::AnyIPv4, m_localPort, QAbstractSocket::DontShareAddress);
}

void TFormRA::deactivate(QUdpSocket* server) {
    if (server && server->state() != QAbstractSocket::UnconnectedState) server->close();
}

bool TFormRA::isActive(QUdpSocket* server) const { return server->state() == QAbstractSocket::BoundState; }

bool TFormRA::send(QUdpSocket* server, const Datagram& datagram, const std::string& address, std::uint16_t port) {
    m_localSendFailure.clear();
    QHostAddress destination;
    if (!destination.setAddress(QString::fromStdString(address)) ||
        destination.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    // Under test the window may only talk to this machine, whatever a test forgot to set.
    static const bool loopbackOnly = qEnvironmentVariableIsSet("TERVANE_LOOPBACK_ONLY");
    if (loopbackOnly && !destination.isLoopback()) return false;
    if (!activate(server)) {
        m_localSendFailure = QStringLiteral("Local UDP port %1: %2").arg(m_localPort).arg(systemWords(*server));
        return false;
    }
    const qint64 written = server->writeDatagram(reinterpret_cast<const char*>(datagram.data()),
                                                 static_cast<qint64>(datagram.size()), destination, port);
    if (written != static_cast<qint64>(datagram.size())) {
        m_localSendFailure = systemWords(*server);
        return false;
    }
    return true;
}

namespace {
std::span<const std::uint8_t> bytesOf(const QByteArray& data) {
    return {reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())};
}
} // namespace

void TFormRA::IdUDPServer2UDPRead() {
    for (int i = 0; i < kMaxDatagramsPerRead && IdUDPServer2->hasPendingDatagrams(); ++i) {
        const QNetworkDatagram datagram = IdUDPServer2->receiveDatagram();
        const QByteArray bytes = datagram.data();
        const Arrival arrival = ControlExchange(m_formQ.state().operationState, replyBuffer).arrive(bytesOf(bytes));
        if (!arrival.accepted) continue;
        setAnswerLength(IdUDPServer2, bytes.size());
        if (arrival.shortenedWaitMs)
            waitTimers().setInterval(arrival.timer == AnswerTimer::Timer1 ? *m_formQ.Timer1 : *m_formQ.Timer4,
                                     *arrival.shortenedWaitMs);
    }
}

void TFormRA::UDPServer1_OnRead() {
    for (int i = 0; i < kMaxDatagramsPerRead && IdUDPServer1->hasPendingDatagrams(); ++i) {
        const QByteArray bytes = IdUDPServer1->receiveDatagram().data();
        setAnswerLength(IdUDPServer1, bytes.size());
        // The answer ends the handshake: stream datagrams queued behind it must not
        // overwrite its size before the sampling run reads the Tag. A datagram of the right
        // size without the controller's head is no answer.
        if (isSamplingAnswer(bytesOf(bytes))) {
            answerEvent.set();
            break;
        }
    }
}

} // namespace tervane::link
