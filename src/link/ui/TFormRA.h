#pragma once
// The invisible socket module: two UDP servers on local port 56789 (at most one active at a
// time), the reply buffer, the sample and trailer streams, the answer event and the binding
// of the stream receiver library. The windows reach the controller only through it.

#include "link/AnswerEvent.h"
#include "link/Datagrams.h"
#include "link/ReplyBuffer.h"
#include "link/RivuletBinding.h"

#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

class QUdpSocket;

namespace tervane::app {
class TFormQ;
}

namespace tervane::link {

inline constexpr std::size_t kSampleStreamSize = 10'000'000;
inline constexpr std::size_t kTrailerStreamSize = 500'000;

class TFormRA : public QWidget {
    Q_OBJECT
public:
    // Answers are dispatched by the main window's operation state and shorten its timers.
    explicit TFormRA(app::TFormQ& formQ);
    ~TFormRA() override; // the close handler: streams, library and event are released

    QUdpSocket* IdUDPServer1 = nullptr; // sampling handshake
    QUdpSocket* IdUDPServer2 = nullptr; // control commands

    ReplyBuffer replyBuffer;
    std::vector<std::uint8_t> sampleStream;
    std::vector<std::uint8_t> trailerStream;
    AnswerEvent answerEvent;
    RivuletBinding rivulet;

    // The length of the server's last answer (0 = nothing since the send).
    std::int64_t answerLength(const QUdpSocket* server) const;
    void setAnswerLength(const QUdpSocket* server, std::int64_t value);

    // Binds the server on the local port; false when the port cannot be had.
    bool activate(QUdpSocket* server);
    void deactivate(QUdpSocket* server);
    bool isActive(QUdpSocket* server) const;
    // Activates the server and sends one datagram; false on any failure of either.
    bool send(QUdpSocket* server, const Datagram& datagram, const std::string& address, std::uint16_t port);
    // Why the last send failed on this machine, in the system's words ("Local UDP port
    // 56789: Address already in use"); empty when it went out or failed for its address.
    const QString& localSendFailure() const { return m_localSendFailure; }

    void IdUDPServer2UDPRead();
    void UDPServer1_OnRead();

    // The local port of both servers; fixed at 56789 for the program.
    std::uint16_t localPort() const { return m_localPort; }
    // Only for a picture run against the simulated device, before anything is sent.
    void setLocalPort(std::uint16_t port) { m_localPort = port; }

private:
    void FormRA_OnCreate();

    app::TFormQ& m_formQ;
    std::uint16_t m_localPort;
    std::int64_t m_server1AnswerLength = 0;
    std::int64_t m_server2AnswerLength = 0;
    QString m_localSendFailure;
};

} // namespace tervane::link
