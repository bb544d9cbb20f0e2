#pragma once
// The program's one session with the QV-Net controller. It alone owns the two UDP servers on
// the local port (at most one bound at a time), the reply buffer, the operation state the
// control exchange runs on, the answer event and the answer waits. A command starts through
// exchange(), goes out through send(), and its wait runs on the window's Timer1 or Timer4 (whose
// handlers then call finishWait). Each datagram that arrives is fed into the exchange, which may
// shorten the wait; what the exchange decided is returned and also reported by signals.
// Runs on the GUI thread.

#include "link/AnswerEvent.h"
#include "link/ControlExchange.h"
#include "link/Datagrams.h"
#include "link/OperationState.h"
#include "link/ReplyBuffer.h"
#include "link/ui/WaitTimers.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <string>

class QTimer;
class QUdpSocket;

namespace tervane::link {
class TFormRA;
}

namespace tervane::link::ui {

// The two servers on the local port: IdUDPServer1 answers the sampling commands, IdUDPServer2
// every control command.
enum class Server { Sampling, Control };

class DeviceSession : public QObject {
    Q_OBJECT
public:
    // The waits run on the window's two answer timers, which must outlive the session.
    DeviceSession(QTimer& timer1, QTimer& timer4, QObject* parent = nullptr);
    ~DeviceSession() override;

    // ---- The servers ----
    // Binds the server on the local port (the other one lets go first); false when the port
    // cannot be had.
    bool activate(Server server);
    void deactivate(Server server);
    bool isActive(Server server) const;
    // Clears the server's answer length, binds it and sends one datagram; false on any failure.
    bool send(Server server, const Datagram& datagram, const std::string& address, std::uint16_t port);
    // Bytes of the server's last answer (0 = nothing since its last send).
    std::int64_t answerLength(Server server) const;
    // Why the last send failed on this machine, in the system's words ("Local UDP port
    // 56789: Address already in use"); empty when it went out or failed for its address.
    const QString& localSendFailure() const { return m_localSendFailure; }
    // The local port of both servers; fixed at 56789 for the program.
    std::uint16_t localPort() const { return m_localPort; }
    // Only for a picture run against the simulated device, before anything is sent.
    void setLocalPort(std::uint16_t port) { m_localPort = port; }

    // ---- The command road ----
    // Starts a command (sets the operation state, forgets the last answer's length).
    ControlExchange& exchange() { return m_exchange; }
    OperationState operationState() const { return m_state; }
    ReplyBuffer& replyBuffer() { return m_reply; }
    const ReplyBuffer& replyBuffer() const { return m_reply; }
    AnswerEvent& answerEvent() { return m_answerEvent; }

    // ---- The answer waits ----
    // Starts (or restarts) the wait of a command on its timer.
    void armWait(AnswerTimer timer, int intervalMs);
    // The wait on this timer is over: what the exchange makes of the answer (or its absence),
    // with the control server released as the outcome says. An answer arriving after this is
    // not taken until the next wait is armed. Also emitted as waitOver.
    ExchangeOutcome finishWait(AnswerTimer timer, std::uint8_t inputMask = 0);
    bool waiting(AnswerTimer timer) const { return m_waiting[index(timer)]; }
    // The timers of the waits run through this (Qt's own unless a test put in others).
    WaitTimers& waitTimers() { return m_waitTimers ? *m_waitTimers : m_qtTimers; }
    void setWaitTimers(WaitTimers* timers) { m_waitTimers = timers; }

    // ---- Arrivals ----
    // One datagram on the control server: taken only while the wait that judges it runs, then
    // copied, counted and the wait shortened as the exchange says.
    Arrival takeAnswer(std::span<const std::uint8_t> datagram);
    // The read handlers of the two servers.
    void readControlServer();
    void readSamplingServer();
    // Waits at most timeoutMs for the sampling answer, serving the sampling server itself while
    // it is bound (the event loop is blocked for a sampling run), and consumes the event. True
    // when a 25-byte answer with the controller's head came.
    bool waitForSamplingAnswer(int timeoutMs);

signals:
    void answerTaken(tervane::link::AnswerTimer timer, qsizetype size);
    void waitOver(tervane::link::AnswerTimer timer, const tervane::link::ExchangeOutcome& outcome);
    void samplingAnswered();

private:
    friend class link::TFormRA; // names the servers as the socket module's members

    static std::size_t index(AnswerTimer timer) { return timer == AnswerTimer::Timer1 ? 0 : 1; }
    QUdpSocket& server(Server which) const { return which == Server::Sampling ? *m_samplingServer : *m_controlServer; }
    QTimer& timer(AnswerTimer which) const { return which == AnswerTimer::Timer1 ? m_timer1 : m_timer4; }

    QUdpSocket* m_samplingServer = nullptr;
    QUdpSocket* m_controlServer = nullptr;
    QTimer& m_timer1;
    QTimer& m_timer4;
    OperationState m_state = OperationState::Idle;
    ReplyBuffer m_reply;
    ControlExchange m_exchange{m_state, m_reply};
    AnswerEvent m_answerEvent;
    std::int64_t m_samplingAnswerLength = 0;
    std::array<bool, 2> m_waiting{};
    std::uint16_t m_localPort;
    QString m_localSendFailure;
    WaitTimers m_qtTimers;
    WaitTimers* m_waitTimers = nullptr;
};

} // namespace tervane::link::ui
